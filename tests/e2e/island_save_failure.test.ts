// A save that fails keeps the text: while another program holds the database's write lock the
// island says so and tries again by itself; an exit request waits, naming the page and the
// cause, and once the lock is gone a retry stores everything and the exit goes through.
import assert from "node:assert/strict";
import { spawn, type ChildProcessWithoutNullStreams } from "node:child_process";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { By, type WebDriver } from "selenium-webdriver";
import { dataRoot, RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { companion } from "./lib/agent.ts";
import { recordEvents } from "./lib/events.ts";
import { openIsland } from "./lib/island.ts";
import { companionText, pageIds, quitSoon, typeAtEnd } from "./lib/notes.ts";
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

  // Another program takes the write lock and keeps it. The island may still be writing its last
  // words or its window's place: the holder waits for that write to end and stops at an error,
  // so that "locked" is printed only with the lock held.
  async function holdLock(): Promise<void> {
    const taker = spawn("sqlite3", ["-bail", "-cmd", ".timeout 10000", db()], { stdio: "pipe" });
    holder = taker;
    taker.stdin.write("BEGIN EXCLUSIVE;\nSELECT 'locked';\n");
    let said = "";
    let refused = "";
    taker.stdout.on("data", (chunk: Buffer) => (said += chunk.toString()));
    taker.stderr.on("data", (chunk: Buffer) => (refused += chunk.toString()));
    await waitFor("the lock to be held", () => {
      if (taker.exitCode !== null) throw new WaitAbort(`sqlite3 took no lock: ${refused}`);
      return said.includes("locked");
    });
  }
  async function releaseLock(): Promise<void> {
    const taker = holder;
    if (!taker) return;
    taker.stdin.end("ROLLBACK;\n");
    await new Promise((done) => taker.once("exit", done));
    holder = undefined;
  }

  // How many saves the page has sent: each one's request id carries the next serial.
  const saveAttempts = async (driver: WebDriver) =>
    Number(await driver.executeScript("return window.__saveAttempts?.length ?? 0"));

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
    await driver.executeScript(`
      const attempts = (window.__saveAttempts = []);
      const send = window.fetch;
      window.fetch = (address, init) => {
        if (String(address).endsWith("/storage_save")) attempts.push(Date.now());
        return send(address, init);
      };`);
    await clickAt(rig.display, island.box.x + island.box.width / 2, island.box.y + 12);
    await waitFor(
      "the keyboard on the island",
      async () => (await activeWindow(rig.display)) === island.id,
    );
    await typeText(rig.display, "kept ");
    await waitFor("the first words stored", async () => (await stored()).includes("kept"));

    await holdLock();

    await typeText(rig.display, "through failure");
    const message = await waitFor("the save failure to show", async () => {
      const text = await (await element(driver, ".save-status")).getText();
      return text.includes("重试保存") ? text : undefined;
    });
    await screenshot(rig.display, "island-save-failed");

    // No retry offered by the button is needed: the page tries again by itself, ever later.
    const attempts = await saveAttempts(driver);

    // An exit asked for meanwhile waits, and says for which page and why; the island stays
    // editable, so that what is typed while it waits is saved before it ends.
    await app.pellora.program.signal("SIGTERM");
    let exited = false;
    void app.pellora.program.exited.then(() => (exited = true));
    const waiting = await waitFor("the exit to say what it waits for", async () => {
      const line = await driver.executeScript(
        "return document.querySelector('.island-error')?.textContent ?? ''",
      );
      return String(line).includes("正在等待") ? String(line) : undefined;
    });
    assert.match(waiting, /「kept through failure」/);
    assert.match(waiting, /数据库正被另一程序占用/);
    await screenshot(rig.display, "island-exit-waits");
    await waitFor(
      "a retry the page made by itself",
      async () => (await saveAttempts(driver)) > attempts,
    );
    assert.equal(exited, false, `the failing save let the process end (${message})`);
    await waitFor("the editor given back", async () =>
      driver.executeScript("return document.activeElement?.closest('.ProseMirror') !== null"),
    );
    await typeText(rig.display, " and waiting");
    assert.ok(!(await stored()).includes("through failure"));

    // The lock goes: the next retry stores every word and the exit that waited goes through.
    await releaseLock();
    const exit = await within("pellora to exit once saved", app.pellora.program.exited, 40_000);
    assert.equal(exit.code, 0, app.pellora.program.output());
    assert.ok((await stored()).includes("kept through failure and waiting"), await stored());

    // Started again, the page reads back whole, and takes more words.
    app = await RunningApp.start(rig, { args: [] });
    const [id] = await pageIds(rig);
    assert.match(await companionText(rig, id ?? ""), /kept through failure and waiting/);
    await openIsland(app);
    await typeAtEnd(rig, app.driver, " again");
    await waitFor("the words after the restart stored", async () =>
      (await stored()).includes("waiting again"),
    );
    await quitSoon(app);
  });

  test("an agent's append made while the lock is held is saved once it goes, untouched", async () => {
    app = await RunningApp.start(rig, { args: [] });
    await openIsland(app);
    const [id] = await pageIds(rig);
    await holdLock();
    const ran = await companion(rig.env(), ["append", "--id", id ?? "", "--text", "agent words"]);
    assert.equal(ran.answer?.state, "appliedPendingSave", ran.stdout + ran.stderr);
    assert.ok(!(await stored()).includes("agent words"));
    // No key and no button: the page's own retry stores the agent's words.
    await releaseLock();
    await waitFor("the agent's words stored", async () => (await stored()).includes("agent words"));
    assert.match(await companionText(rig, id ?? ""), /waiting again\s+agent words/);
    await typeAtEnd(rig, app.driver, " typed after");
    await waitFor("the words typed after stored", async () =>
      (await stored()).includes("agent words typed after"),
    );
    await quitSoon(app);
  });
});
