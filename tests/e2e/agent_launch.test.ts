// With nothing running, companions start the application themselves: several at once start
// one, which executes every request on its live pages without ever being shown. One that
// cannot start is reported at once, with its reason.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { describe, test } from "node:test";
import { applicationsOf, companion, companionRig, databasePath } from "./lib/agent.ts";
import { pelloraBuilt } from "./lib/pellora.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";

describe("companions with nothing running", { skip }, () => {
  const rigOf = companionRig();

  test("several creates at once start one application; each is saved once", async () => {
    const rig = rigOf();
    const env = rig.env();
    const titles = ["first", "second", "third"];
    const runs = await Promise.all(
      titles.map((title) => companion(env, ["create", "--title", title, "--text", "hello"])),
    );
    const apps = applicationsOf(rig.home);
    assert.equal(apps.length, 1);
    for (const ran of runs) {
      assert.equal(ran.code, 0, ran.stdout + ran.stderr);
      assert.equal(ran.stdout.trim().split("\n").length, 1);
      assert.equal(ran.answer?.state, "saved");
    }
    const rows = execFileSync("sqlite3", [
      databasePath(rig.home),
      "SELECT title FROM pages WHERE document_json LIKE '%hello%' ORDER BY title",
    ]);
    assert.deepEqual(rows.toString().trim().split("\n"), [...titles].sort());

    const status = await companion(env, ["status"]);
    assert.equal(status.code, 0, status.stderr);
    assert.equal(status.answer?.data.processId, apps[0]!.pid);
    assert.equal(status.answer?.data.editorReady, true, "the hidden island holds an editor");
  });

  test("a start that fails is answered at once with the reason it wrote", async () => {
    const rig = rigOf();
    // A HOME of its own, so that the other test's running instance does not answer.
    const home = join(rig.root, "no-display-home");
    mkdirSync(home);
    const env = rig.env({ HOME: home, DISPLAY: undefined });
    const ran = await companion(env, ["status"]);
    assert.equal(ran.code, 2, ran.stdout + ran.stderr);
    assert.equal(ran.answer?.state, "notApplied");
    assert.equal(ran.answer?.error?.category, "unavailable");
    assert.equal(ran.answer?.error?.message, "Application failed to start: 无法连接到显示服务器");
    assert.deepEqual(applicationsOf(home), []);
  });
});
