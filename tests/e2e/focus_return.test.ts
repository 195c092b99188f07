// Where the keyboard goes when a window that had it closes: the settings window, closed while
// the island is open, hands the keys back to the island and tells its page to put them back
// where they were; so does the image preview opened from the island.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { recordedEvents, recordEvents } from "./lib/events.ts";
import { focusWindow } from "./lib/input.ts";
import { openIsland, waitIslandState } from "./lib/island.ts";
import { callHost, importDrawnImage } from "./lib/page.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { waitForShown } from "./lib/views.ts";
import { waitFor } from "./lib/wait.ts";
import { activeWindow } from "./lib/x11.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";

describe("focus return", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  before(async () => {
    rig = await Rig.start();
    app = await RunningApp.start(rig);
  });
  after(async () => {
    await app?.stop();
    await rig?.stop();
  });

  // Waits for the program's window with this title and gives it the keyboard.
  const focusShown = async (title: string) => {
    const pid = await app.pellora.program.pid();
    const shown = await waitForShown(rig.display, pid, (w) => w.title === title, title);
    await focusWindow(rig.display, shown.id);
    await waitFor(`${title} to take the keyboard`, async () => {
      return (await activeWindow(rig.display)) === shown.id;
    });
  };
  const keysBackIn = (island: { id: string }) =>
    waitFor("the island to have the keyboard again", async () => {
      return (await activeWindow(rig.display)) === island.id;
    });

  test("closing the focused settings window gives the keys back to the open island", async () => {
    const { driver } = app;
    const island = await openIsland(app);
    await recordEvents(driver);

    const opened = await callHost(driver, "settings_open", { section: "general" });
    assert.equal(opened.status, 200, opened.text);
    await focusShown("Pellora · 设置");

    // The window goes away before its answer can arrive, so nothing waits for one.
    await switchToWindow(driver, "settings");
    await driver.executeScript(`
      void fetch("ipc://localhost/close_window", {
        method: "POST",
        body: new TextEncoder().encode("{}").buffer,
      }).catch(() => {});`);
    await switchToWindow(driver, "main");
    await waitFor("the island's page told to put its focus back", async () => {
      const names = (await recordedEvents(driver)).map(([name]) => name);
      return names.includes("shell-return-focus");
    });
    await keysBackIn(island);
  });

  test("closing the focused image preview gives the keys back to the island", async () => {
    const { driver } = app;
    const island = await app.island();
    await switchToWindow(driver, "main");
    await waitIslandState(driver, "the island still open", { expanded: true });
    const id = await importDrawnImage(driver, 320, 200);
    const opened = await callHost(driver, "preview_open", { id });
    assert.equal(opened.status, 200, opened.text);
    await focusShown("Pellora · 图片预览");

    await switchToWindow(driver, "preview");
    const closed = await callHost(driver, "close_window", {});
    assert.equal(closed.status, 200, closed.text);
    await keysBackIn(island);
  });
});
