// A save that fails keeps the text: while another program holds the database's write lock the
// island says so, an exit request leaves the application running, and once the lock is gone
// the retry stores everything and the exit goes through.
import assert from "node:assert/strict";
import { spawn, type ChildProcessWithoutNullStreams } from "node:child_process";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { dataRoot, RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { recordEvents, recordedEvents } from "./lib/events.ts";
import { run } from "./lib/exec.ts";
import { clickAt, typeText } from "./lib/input.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { screenshot } from "./lib/shots.ts";
import { element, waitForShown } from "./lib/views.ts";
import { WaitAbort, waitFor, within } from "./lib/wait.ts";
import { activeWindow } from "./lib/x11.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";

describe("island save failure", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  let holder: ChildProcessWithoutNullStreams | undefined;
  const db = () => join(dataRoot(rig.home), "pellora.db");
  const stored = async () =>
    (await run("sqlite3", ["-readonly", db(), "SELECT search_text FROM pages"])).stdout;

  before(async () => {
    rig = await Rig.start();
    app = await RunningApp.start(rig, { args: [] });
  });
  after(async () => {
    holder?.kill();
    await app?.stop();
    await rig?.stop();
  });

  test("the text stays, the failure shows and the exit waits for a good save", async () => {
    const { driver } = app;
    await switchToWindow(driver, "main");
    const pid = await app.pellora.program.pid();
    const island = await waitForShown(
      rig.display,
      pid,
      (w) => w.title.startsWith("Pellora"),
      "the island",
    );
    await waitFor(
      "the island to be ready",
      async () =>
        (await (await driver.findElement(By.css(".island"))).getAttribute("data-lifecycle")) ===
        "normal",
    );
    await recordEvents(driver);
    await clickAt(rig.display, island.box.x + island.box.width / 2, island.box.y + 12);
    await waitFor(
      "the keyboard on the island",
      async () => (await activeWindow(rig.display)) === island.id,
    );
    await typeText(rig.display, "kept ");
    await waitFor("the first words stored", async () => (await stored()).includes("kept"));

    // Another program takes the write lock and keeps it. The island may still be writing its
    // last words or its window's place: the holder waits for that write to end and stops at an
    // error, so that "locked" is printed only with the lock held.
    holder = spawn("sqlite3", ["-bail", "-cmd", ".timeout 10000", db()], { stdio: "pipe" });
    holder.stdin.write("BEGIN EXCLUSIVE;\nSELECT 'locked';\n");
    let said = "";
    let refused = "";
    holder.stdout.on("data", (chunk: Buffer) => (said += chunk.toString()));
    holder.stderr.on("data", (chunk: Buffer) => (refused += chunk.toString()));
    await waitFor("the lock to be held", () => {
      if (holder?.exitCode !== null) throw new WaitAbort(`sqlite3 took no lock: ${refused}`);
      return said.includes("locked");
    });

    await typeText(rig.display, "through failure");
    const message = await waitFor("the save failure to show", async () => {
      const text = await (await element(driver, ".save-status")).getText();
      return text.includes("重试保存") ? text : undefined;
    });
    await screenshot(rig.display, "island-save-failed");

    // While the exit saves, the island is inert; a refused save gives it back. Both changes
    // are recorded as they happen, since a poll could look before the exit has begun.
    await driver.executeScript(`
      const island = document.querySelector(".island");
      window.__inertTrail = [];
      new MutationObserver(() => window.__inertTrail.push(island.hasAttribute("inert"))).observe(
        island,
        { attributes: true, attributeFilter: ["inert"] },
      );`);
    await app.pellora.program.signal("SIGTERM");
    let exited = false;
    void app.pellora.program.exited.then(() => (exited = true));
    await waitFor("the exit request to be refused by the failing save", async () => {
      if (exited) return true;
      const seen = await recordedEvents(driver);
      const trail = (await driver.executeScript("return window.__inertTrail")) as boolean[];
      return (
        seen.some(([name]) => name === "storage-exit-request") &&
        trail.includes(true) &&
        trail.at(-1) === false
      );
    });
    assert.equal(exited, false, `the failing save let the process end (${message})`);
    assert.ok(!(await stored()).includes("through failure"));

    holder.stdin.end("ROLLBACK;\n");
    await new Promise((done) => holder?.once("exit", done));
    holder = undefined;
    const retry = await driver.findElement(By.css(".save-status button"));
    await retry.click();
    await waitFor("the retry to store the text", async () =>
      (await stored()).includes("kept through failure"),
    );

    await app.pellora.program.signal("SIGTERM");
    const exit = await within("pellora to exit", app.pellora.program.exited, 30_000);
    assert.equal(exit.code, 0, app.pellora.program.output());
  });
});
