// "saved" is printed only after the commit: the application is killed at random moments under
// a stream of appends, started again by the next companion, and every acknowledged line is
// still in the page afterwards.
import assert from "node:assert/strict";
import { statSync } from "node:fs";
import { describe, test } from "node:test";
import { applicationsOf, companion, companionRig, socketPath, socketRefuses } from "./lib/agent.ts";
import { dataRoot } from "./lib/app.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { ended } from "./lib/processes.ts";
import { waitFor } from "./lib/wait.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";
const ROUNDS = 3;

describe("acknowledged agent writes", { skip }, () => {
  const rigOf = companionRig();

  test("survive a kill at any moment", async () => {
    const rig = rigOf();
    const env = rig.env();
    const created = await companion(env, ["create", "--title", "Log", "--text", "start"]);
    assert.equal(created.answer?.state, "saved", created.stdout + created.stderr);
    const id: string = created.answer!.data.pageId;
    const acknowledged: string[] = [];
    const outcomes = new Set<string>();
    for (let round = 0; round < ROUNDS; round++) {
      const before = acknowledged.length;
      const target = before + 1 + Math.floor(Math.random() * 6);
      let stop = false;
      const writer = (async () => {
        for (let i = 0; !stop; i++) {
          const line = `round${round}-write${i}`;
          const ran = await companion(env, ["append", "--id", id, "--text", line]);
          outcomes.add(`${ran.code}:${ran.answer?.state ?? "none"}`);
          if (ran.answer?.state === "saved") acknowledged.push(line);
        }
      })();
      await waitFor(`${target} acknowledged writes`, () => acknowledged.length >= target, {
        timeoutMs: 60_000,
      });
      const [running] = applicationsOf(rig.home);
      assert.ok(running, "an application is running");
      const socket = socketPath(dataRoot(rig.home));
      const listening = statSync(socket).ino;
      process.kill(running.pid, "SIGKILL");
      // Gone once every thread of it has ended and its socket no longer takes connections that
      // it will never serve, or a newer application has bound its own.
      await waitFor(
        "the application gone",
        async () =>
          ended(running.pid) &&
          (statSync(socket, { throwIfNoEntry: false })?.ino !== listening ||
            (await socketRefuses(socket))),
      );
      stop = true;
      await writer;
    }
    const read = await companion(env, ["read", "--id", id]);
    assert.equal(read.code, 0, read.stdout + read.stderr);
    const lines: string[] = read.answer!.data.text.split("\n");
    const missing = acknowledged.filter((line) => !lines.includes(line));
    assert.deepEqual(missing, [], `outcomes seen: ${[...outcomes].join(", ")}`);
  });
});
