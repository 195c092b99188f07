// Where the keyboard goes when a window that had it closes: the settings window, closed while
// the island is open, hands the keys back to the island and tells its page to put them back
// where they were; so do the image preview and the clipboard history opened from the island,
// with another program's window behind it. And how our windows stack: a focused settings
// window comes in front of the open island.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { recordedEvents, recordEvents } from "./lib/events.ts";
import { xclipCopy } from "./lib/clipboard.ts";
import { focusWindow, key } from "./lib/input.ts";
import { openIsland, waitIslandState } from "./lib/island.ts";
import { callHost, importDrawnImage } from "./lib/page.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { screenshot } from "./lib/shots.ts";
import { Rig } from "./lib/rig.ts";
import { buildProbe } from "./lib/probe.ts";
import { shownWindows, waitForShown } from "./lib/views.ts";
import { waitFor } from "./lib/wait.ts";
import { check } from "./lib/exec.ts";
import { activeWindow, findWindows, geometry, waitForWindow } from "./lib/x11.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";

describe("focus return", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  before(async () => {
    rig = await Rig.start();
    app = await RunningApp.start(rig);
    // Another program's window, behind the island: the one a wrong hand-back would pick.
    const probe = rig.launch(await buildProbe(rig.root), []);
    const other = await waitForWindow(rig.display, { pid: await probe.pid(), onlyVisible: true });
    await focusWindow(rig.display, other);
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

  // The window manager's stacking, bottom first, of the windows given.
  const stacking = async (...ids: string[]) => {
    const root = await check("xprop", ["-root", "_NET_CLIENT_LIST_STACKING"], {
      env: rig.display.env,
    });
    const order = (root.split("#")[1] ?? "").split(",").map((id) => String(Number(id.trim())));
    return ids.map((id) => order.indexOf(id));
  };

  test("a focused settings window comes in front of the open island", async () => {
    const { driver } = app;
    const island = await app.island();
    await keysBackIn(island);
    await key(rig.display, "ctrl+comma");
    await focusShown("Pellora · 设置");
    const settings = (await shownWindows(rig.display, await app.pellora.program.pid())).find(
      (w) => w.title === "Pellora · 设置",
    )!;
    await waitFor("settings above the island", async () => {
      const [below, above] = await stacking(island.id, settings.id);
      return below >= 0 && above > below;
    });
    await screenshot(rig.display, "focus-settings-over-island");
    // The window manager's own switcher grabs the keyboard and moves the focus while it holds
    // it: the page hears that it lost the focus.
    await switchToWindow(driver, "settings");
    await key(rig.display, "alt+Tab");
    await waitFor("the switcher to move the keys away", async () => {
      return (await activeWindow(rig.display)) !== settings.id;
    });
    await waitFor("the settings page to know it", async () =>
      driver.executeScript("return !document.hasFocus()"),
    );
    await focusShown("Pellora · 设置");
    await key(rig.display, "Escape");
    await keysBackIn(island);
  });

  describe("the clipboard history opened from the island", () => {
    const clipboardShown = async () => {
      const pid = await app.pellora.program.pid();
      for (const id of await findWindows(rig.display, { pid, onlyVisible: true })) {
        const box = await geometry(rig.display, id).catch(() => undefined);
        if (box?.mapped && box.height === 440) return id;
      }
      return undefined;
    };
    const openHistory = async () => {
      await key(rig.display, "ctrl+grave");
      const id = await waitFor("the clipboard history", clipboardShown);
      await waitFor("the history to take the keyboard", async () => {
        return (await activeWindow(rig.display)) === id;
      });
    };

    before(async () => {
      xclipCopy(rig, "UTF8_STRING", "kept for the island");
      await switchToWindow(app.driver, "main");
      const ready = await callHost(app.driver, "system_ready");
      assert.equal(ready.status, 200, ready.text);
    });

    test("closed with Escape, it gives the keys back to the island", async () => {
      const island = await app.island();
      await keysBackIn(island);
      await openHistory();
      await key(rig.display, "Escape");
      await waitFor("the history to close", async () => ((await clipboardShown()) ? null : true));
      await keysBackIn(island);
    });

    test("an entry picked with Enter leaves the keys in the island for Ctrl+V", async () => {
      const island = await app.island();
      await keysBackIn(island);
      await openHistory();
      await key(rig.display, "Return");
      await waitFor("the history to close", async () => ((await clipboardShown()) ? null : true));
      await keysBackIn(island);
      await screenshot(rig.display, "focus-island-after-copy-notice");
    });
  });
});
