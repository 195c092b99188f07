// "saved" is printed only after the commit: the application is killed at random moments under
// a stream of appends, started again by the next companion, and every acknowledged line is
// still in the page afterwards.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { applicationsOf, companion, companionRig } from "./lib/agent.ts";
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
      process.kill(running.pid, "SIGKILL");
      // Every thread of it, so that its socket no longer takes connections it will never serve.
      await waitFor("the application gone", () => ended(running.pid));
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
