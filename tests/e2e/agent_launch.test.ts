// With nothing running, companions start the application themselves: several at once start
// one, and each is answered by it. The test attaches to the started application through the
// inspector its environment asks for, and stands in for the island's executor there.
import assert from "node:assert/strict";
import { readdirSync, readFileSync, readlinkSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { nextRequest, resolve, standIn } from "./lib/agent.ts";
import { attach, detach, switchToWindow } from "./lib/driver.ts";
import { run } from "./lib/exec.ts";
import { callHost } from "./lib/page.ts";
import { binDir, freePort, newRunId, pelloraBuilt } from "./lib/pellora.ts";
import { alive, endLeftovers, type ProcEntry } from "./lib/processes.ts";
import { Rig } from "./lib/rig.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";

// The applications started for this rig's HOME: the companion detaches them, so they are
// found by executable and environment rather than by parentage.
function applicationsOf(home: string): ProcEntry[] {
  const executable = join(binDir(), "pellora");
  const found: ProcEntry[] = [];
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      if (readlinkSync(`/proc/${name}/exe`) !== executable) continue;
      const environ = readFileSync(`/proc/${name}/environ`, "utf8").split("\0");
      if (!environ.includes(`HOME=${home}`)) continue;
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      found.push({ pid: Number(name), ppid: Number(fields[1]), start: fields[19] ?? "", comm: "" });
    } catch {
      // Gone meanwhile, or not ours to read.
    }
  }
  return found.filter(alive);
}

describe("companions with nothing running", { skip }, () => {
  let rig: Rig;
  before(async () => {
    rig = await Rig.start();
  });
  after(async () => {
    if (rig) await endLeftovers(applicationsOf(rig.home), 10_000);
    await rig?.stop();
  });

  test("several companions at once start one application, which answers each", async () => {
    const inspector = await freePort();
    const env = rig.env({
      PELLORA_TEST_RUN_ID: newRunId(),
      WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${inspector}`,
    });
    const companion = () =>
      run(join(binDir(), "pellora-cli"), ["status"], { env, timeoutMs: 60_000 });
    const running = [companion(), companion(), companion()];
    const attached = await attach(rig.procs, inspector);
    try {
      await switchToWindow(attached.driver, "main");
      await standIn(attached.driver);
      const ready = await callHost(attached.driver, "agent_ready", { closing: false });
      assert.equal(ready.status, 200, ready.text);
      for (let i = 0; i < running.length; i++) {
        const request = await nextRequest(attached.driver);
        assert.equal(request.operation.type, "status");
        await resolve(attached.driver, request.requestId, { state: "read", data: {}, error: null });
      }
      const apps = applicationsOf(rig.home);
      assert.equal(apps.length, 1);
      for (const ran of await Promise.all(running)) {
        assert.equal(ran.code, 0, ran.stdout + ran.stderr);
        const answer = JSON.parse(ran.stdout);
        assert.equal(answer.state, "read");
        assert.equal(answer.data.processId, apps[0]!.pid);
      }
    } finally {
      await detach(rig.procs, attached);
    }
  });
});
