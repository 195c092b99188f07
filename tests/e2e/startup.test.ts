// Start-up of the real executable: the confined data root, refusals that end with 101, and the
// single-instance lease.
import assert from "node:assert/strict";
import { existsSync, lstatSync, mkdirSync, readdirSync, statSync, symlinkSync } from "node:fs";
import { connect } from "node:net";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { dataRoot, DATA_BASE, RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { freePort, launchPellora, pelloraBuilt } from "./lib/pellora.ts";
import { waitForShown } from "./lib/views.ts";
import { Rig } from "./lib/rig.ts";
import { screenshot } from "./lib/shots.ts";
import { within } from "./lib/wait.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";
const EXIT_WAIT_MS = 30_000;

function mode(path: string): number {
  return statSync(path).mode & 0o777;
}

describe("start-up", { skip }, () => {
  let rig: Rig;
  before(async () => {
    rig = await Rig.start();
  });
  after(() => rig?.stop());

  test("creates the data root 0700 with its logs folder", async () => {
    const app = await RunningApp.start(rig, { args: ["--lab-shell"] });
    try {
      await switchToWindow(app.driver, "main");
      const root = dataRoot(rig.home);
      assert.equal(mode(root), 0o700);
      assert.equal(mode(join(root, "..")), 0o700, "the Pellora folder");
      assert.ok(statSync(join(root, "logs")).isDirectory());
    } finally {
      await app.stop();
    }
  });

  test("a launch without a test run id opens no inspector port", async () => {
    const port = await freePort();
    const { program } = await launchPellora(rig, {
      args: ["--lab-shell"],
      runId: null,
      env: { HOME: join(rig.root, "no-run-id"), WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${port}` },
    });
    const pid = await program.pid();
    await waitForShown(rig.display, pid, (w) => w.title.startsWith("Pellora"), "the sample");
    const reached = await new Promise<boolean>((done) => {
      const socket = connect(port, "127.0.0.1", () => done(true));
      socket.on("error", () => done(false));
      socket.on("connect", () => socket.destroy());
    });
    assert.equal(reached, false);
    await program.stop();
  });

  test("a relative HOME ends with 101 and creates nothing", async () => {
    const cwd = join(rig.root, "relative-cwd");
    mkdirSync(cwd);
    const { program } = await launchPellora(rig, { env: { HOME: "home/user" }, cwd });
    const exit = await within("pellora to exit", program.exited, EXIT_WAIT_MS);
    assert.equal(exit.code, 101, program.output());
    assert.match(program.output(), /Cannot locate application data/);
    assert.deepEqual(readdirSync(cwd), []);
  });

  const links = [
    { name: "the Pellora folder", link: ["Pellora"] },
    { name: "the profile folder", link: ["Pellora", "production"] },
  ];
  for (const { name, link } of links) {
    test(`a link in place of ${name} ends with 101; nothing goes through it`, async () => {
      const home = join(rig.root, `linked-${link.length}`);
      const base = join(home, ...DATA_BASE);
      mkdirSync(join(base, ...link.slice(0, -1)), { recursive: true, mode: 0o700 });
      const target = join(rig.root, `target-${link.length}`);
      mkdirSync(target);
      symlinkSync(target, join(base, ...link));
      const { program } = await launchPellora(rig, { env: { HOME: home } });
      const exit = await within("pellora to exit", program.exited, EXIT_WAIT_MS);
      assert.equal(exit.code, 101, program.output());
      assert.match(program.output(), /Invalid application data directory/);
      assert.deepEqual(readdirSync(target), []);
      assert.ok(lstatSync(join(base, ...link)).isSymbolicLink());
    });
  }

  for (const args of [["--lab-shell"], []]) {
    const kind = args.length ? "lab" : "ordinary";
    test(`a second ${kind} instance ends with 0; a third starts after a kill`, async () => {
      const home = join(rig.root, `single-${kind}`);
      mkdirSync(home, { mode: 0o700 });
      const first = await RunningApp.start(rig, { args, env: { HOME: home } });
      await switchToWindow(first.driver, "main");
      await screenshot(rig.display, `startup-${kind}-screen`);
      const second = await launchPellora(rig, { args, env: { HOME: home } });
      const exit = await within("the second instance to exit", second.program.exited, 30_000);
      assert.equal(exit.code, 0, second.program.output());
      assert.equal(first.pellora.program.running, true);

      await first.pellora.program.signal("SIGKILL");
      await within("the first instance to die", first.pellora.program.exited, EXIT_WAIT_MS);
      await first.stop();
      const third = await RunningApp.start(rig, { args, env: { HOME: home } });
      try {
        await switchToWindow(third.driver, "main");
        assert.equal(third.pellora.program.running, true);
      } finally {
        await third.stop();
      }
      assert.ok(existsSync(dataRoot(home)));
    });
  }
});
