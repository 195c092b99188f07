// The desktop's ways in: a real Super+Alt+F9 through XTest reaches the main window as a system
// request once it is ready and opens the island, and the save-and-exit step ends the process
// with 0.
import assert from "node:assert/strict";
import { existsSync, readFileSync, realpathSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { recordEvents, recordedEvents } from "./lib/events.ts";
import { clickAt, clickCentre, key } from "./lib/input.ts";
import { islandState, waitIslandState } from "./lib/island.ts";
import { callHost } from "./lib/page.ts";
import { binDir, pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { waitFor, within } from "./lib/wait.ts";
import { findWindows, geometry, type Geometry } from "./lib/x11.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";

// An ordinary launch whose main page records the host events it receives, once the island's
// view listens.
async function startRecording(rig: Rig): Promise<RunningApp> {
  const app = await RunningApp.start(rig, { args: [] });
  await switchToWindow(app.driver, "main");
  await waitIslandState(app.driver, "the island to be ready", { phase: "normal" });
  await recordEvents(app.driver);
  return app;
}

describe("system entry", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  before(async () => {
    rig = await Rig.start();
    app = await startRecording(rig);
  });
  after(async () => {
    await app?.stop();
    await rig?.stop();
  });

  const seen = () => recordedEvents(app.driver);

  test("once ready, the global shortcut is live and reaches the main window", async () => {
    const ready = await callHost(app.driver, "system_ready");
    assert.equal(ready.status, 200, ready.text);
    const status = await callHost(app.driver, "system_status");
    assert.equal(status.status, 200, status.text);
    const active = JSON.parse(status.text).active as string[];
    assert.ok(active.includes("alt+super+F9"), status.text);

    assert.equal((await islandState(app.driver)).expanded, false);
    await key(rig.display, "super+alt+F9");
    await waitFor("the toggle request", async () =>
      (await seen()).some(([name, payload]) => name === "system-request" && payload === '"toggle"'),
    );
    await waitIslandState(app.driver, "the island to open", { expanded: true });
  });

  test("a changed shortcut is stored and the old one no longer acts", async () => {
    const saved = await callHost(app.driver, "system_configure", {
      reveal: "Super+Alt+F8",
      collect: "Super+Alt+F10",
    });
    assert.equal(saved.status, 200, saved.text);
    assert.deepEqual(JSON.parse(saved.text).active, [
      "alt+super+F8",
      "alt+super+F10",
      "control+Backquote",
    ]);
    const before = (await seen()).length;
    await key(rig.display, "super+alt+F9");
    await key(rig.display, "super+alt+F8");
    // The old combination is pressed first: had it acted, its request would come first.
    const requests = async () =>
      (await seen()).slice(before).filter(([name]) => name === "system-request");
    await waitFor("the request of the new shortcut", async () => (await requests()).length > 0);
    const events = await requests();
    assert.deepEqual(events, [["system-request", '"toggle"']]);
    await waitIslandState(app.driver, "the new shortcut to close the island", { expanded: false });
  });

  test("launch at login writes the job and the autostart entry, and removes both", async () => {
    const job = join(rig.home, "Library", "LaunchAgents", "app.pellora.desktop.plist");
    const entry = join(rig.home, ".config", "autostart", "app.pellora.desktop.desktop");
    const on = await callHost(app.driver, "system_autostart", { enabled: true });
    assert.equal(on.status, 200, on.text);
    assert.equal(JSON.parse(on.text).autostart, true);
    assert.equal(readFileSync(job).subarray(0, 8).toString(), "bplist00");
    // The entry starts this very executable; a plain path needs no quoting.
    const binary = realpathSync(join(binDir(), "pellora"));
    const text = readFileSync(entry, "utf8");
    if (/^[\w/.-]+$/.test(binary)) assert.ok(text.includes(`\nExec=${binary} --autostart\n`), text);
    else assert.match(text, /\nExec=".+" --autostart\n/);
    const off = await callHost(app.driver, "system_autostart", { enabled: false });
    assert.equal(JSON.parse(off.text).autostart, false);
    assert.equal(existsSync(job) || existsSync(entry), false);
  });

  test("settings_open opens the settings window", async () => {
    const opened = await callHost(app.driver, "settings_open", { section: "general" });
    assert.equal(opened.status, 200, opened.text);
    await switchToWindow(app.driver, "settings");
    const again = await callHost(app.driver, "system_status");
    assert.equal(again.status, 200, again.text);
    await switchToWindow(app.driver, "main");
  });

  test("the save-and-exit step ends the process with 0", async () => {
    const program = app.pellora.program;
    // The process may end before WebDriver hears back from the page, so its answer is not read.
    const sent = app.driver.executeScript(`
      fetch("ipc://localhost/storage_finish_exit", {
        method: "POST",
        body: new TextEncoder().encode("{}").buffer,
        headers: { "Content-Type": "application/json" },
      });`);
    sent.catch(() => undefined);
    const exit = await within("pellora to exit", program.exited, 30_000);
    assert.equal(exit.code, 0, program.output());
  });
});

describe("status item in a tray", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  before(async () => {
    rig = await Rig.start();
    rig.launch("trayer", ["--edge", "top", "--align", "right", "--widthtype", "request"]);
    app = await startRecording(rig);
  });
  after(async () => {
    await app?.stop();
    await rig?.stop();
  });

  // The mapped windows of ours, by id.
  async function shown(): Promise<Map<string, Geometry>> {
    const pid = await app.pellora.program.pid();
    const out = new Map<string, Geometry>();
    for (const id of await findWindows(rig.display, { pid })) {
      const box = await geometry(rig.display, id).catch(() => null);
      if (box?.mapped) out.set(id, box);
    }
    return out;
  }

  // The embedded icon: a small viewable window of ours inside the tray.
  async function trayIcon(): Promise<Geometry> {
    const ready = await callHost(app.driver, "system_ready");
    assert.equal(ready.status, 200, ready.text);
    const status = JSON.parse((await callHost(app.driver, "system_status")).text);
    assert.deepEqual(status.errors, []);
    return waitFor("the tray icon", async () => {
      for (const box of (await shown()).values())
        if (box.width <= 64 && box.height <= 64 && box.y < 64) return box;
      return null;
    });
  }

  test("its menu's settings entry opens the settings window at the appearance page", async () => {
    const icon = await trayIcon();
    const before = await shown();
    await clickCentre(rig.display, icon);
    // The menu is the window of ours that the click brought up; its four entries share its
    // height, and "设置" is the third.
    const menu = await waitFor("the tray menu", async () => {
      for (const [id, box] of await shown())
        if (!before.has(id) && box.height >= 4 * 16) return box;
      return null;
    });
    await clickAt(rig.display, menu.x + menu.width / 2, menu.y + (menu.height * 5) / 8);
    await switchToWindow(app.driver, "settings");
    const address = new URL(await app.driver.getCurrentUrl());
    assert.equal(address.searchParams.get("section"), "appearance");
    await switchToWindow(app.driver, "main");
  });

  test("its menu's exit saves and ends the program", async () => {
    const icon = await trayIcon();
    await clickCentre(rig.display, icon);
    // Up from an open menu with nothing selected picks its last entry, "退出". The island
    // hears "storage-exit-request", saves its pages and ends the process through the gate.
    const program = app.pellora.program;
    let exited = false;
    void program.exited.then(() => (exited = true));
    await waitFor("the menu to take the keys", async () => {
      if (exited) return true;
      await key(rig.display, "Up", "Return");
      return (
        exited ||
        (await recordedEvents(app.driver)).some(([name]) => name === "storage-exit-request")
      );
    });
    const exit = await within("pellora to save and exit", program.exited, 30_000);
    assert.equal(exit.code, 0, program.output());
  });
});
