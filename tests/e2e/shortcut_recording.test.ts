// Recording the global shortcuts from the keyboard, with real key presses: Super is recorded
// like the other modifiers, a registered shortcut pressed while recording is recorded instead
// of acting, Ctrl+Q is a combination like any other then, and Shift alone with a key that
// types is refused with the reason.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { recordedEvents, recordEvents } from "./lib/events.ts";
import { focusWindow, key } from "./lib/input.ts";
import { islandState } from "./lib/island.ts";
import { callHost } from "./lib/page.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { windowShot } from "./lib/shots.ts";
import { clickElement, element, waitForShown, type ShownWindow } from "./lib/views.ts";
import { waitFor } from "./lib/wait.ts";
import { activeWindow } from "./lib/x11.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";

interface Bindings {
  reveal: string;
  collect: string;
  clipboard: string;
}

describe("shortcut recording", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  let win: ShownWindow;

  const host = async (name: string, args: unknown = {}) => {
    const answer = await callHost(app.driver, name, args);
    assert.equal(answer.status, 200, `${name}: ${answer.text}`);
    return JSON.parse(answer.text || "null");
  };
  const bindings = async (): Promise<Bindings> => (await host("system_status")).bindings;
  const click = async (css: string) =>
    clickElement(rig.display, win.box, await element(app.driver, css));
  const record = async (row: string) => {
    await click(`#setting-${row}-shortcut .keys-button`);
    await element(app.driver, `#setting-${row}-shortcut .keys-button.recording`);
  };
  const saved = (what: string, row: keyof Bindings, text: string) =>
    waitFor(what, async () => {
      const now = await bindings();
      return now[row] === text &&
        (await app.driver.findElements(By.css(`#setting-${row}-shortcut .recording`))).length === 0
        ? true
        : null;
    });
  const rowAlert = (row: string) =>
    waitFor(`the refusal under ${row}`, async () => {
      const alerts = await app.driver.findElements(By.css(`#setting-${row}-shortcut .row-alert`));
      return alerts.length > 0 ? alerts[0].getText() : null;
    });

  before(async () => {
    rig = await Rig.start({ compositor: true });
    app = await RunningApp.start(rig);
    await switchToWindow(app.driver, "main");
    await recordEvents(app.driver);
    await waitFor("the default shortcuts registered", async () => {
      const status = await host("system_status");
      return status.active.length === 3 ? true : null;
    });
    await host("settings_open", { section: "general" });
    await switchToWindow(app.driver, "settings");
    const pid = await app.pellora.program.pid();
    win = await waitForShown(rig.display, pid, (w) => w.title === "Pellora · 设置", "settings");
    await focusWindow(rig.display, win.id);
    await waitFor("settings to have the keyboard", async () => {
      return (await activeWindow(rig.display)) === win.id;
    });
    const categories = await app.driver.findElements(By.css("nav .category"));
    await clickElement(rig.display, win.box, categories[4]);
    await element(app.driver, "#setting-collect-shortcut .keys-button");
  });
  after(async () => {
    await app?.stop();
    await rig?.stop();
  });

  test("a combination held with Super is recorded with Super", async () => {
    await record("collect");
    await key(rig.display, "super+shift+n");
    await saved("Super+Shift+N saved as such", "collect", "Shift+Super+KeyN");
    const row = await element(app.driver, "#setting-collect-shortcut .keys-button");
    assert.match((await row.getAttribute("aria-label")) ?? "", /Shift \+ Super \+ N$/);
    await windowShot(rig.display, win.id, "settings-shortcut-super");
    const status = await host("system_status");
    assert.ok(status.active.includes("shift+super+KeyN"), JSON.stringify(status.active));
  });

  test("a registered shortcut pressed while recording is recorded, not performed", async () => {
    await record("reveal");
    // The clipboard history's own shortcut: it would open that window.
    await key(rig.display, "ctrl+grave");
    assert.match(await rowAlert("reveal"), /各组快捷键必须不同/);
    // The default toggle, registered since the start: it would open the island.
    await key(rig.display, "super+alt+F9");
    await saved("Super+Alt+F9 set again from the keyboard", "reveal", "Alt+Super+F9");
    assert.equal(await activeWindow(rig.display), win.id, "the keys stay in settings");
    await switchToWindow(app.driver, "main");
    assert.equal((await islandState(app.driver)).expanded, false, "the island stayed closed");
    const names = (await recordedEvents(app.driver)).map(([name]) => name);
    assert.ok(!names.includes("clipboard-show"), names.join(", "));
    await switchToWindow(app.driver, "settings");
  });

  test("Ctrl+Q while recording is a combination to record, not the quit item", async () => {
    await record("clipboard");
    await key(rig.display, "ctrl+q");
    assert.match(await rowAlert("clipboard"), /这个快捷键已用于编辑或应用菜单/);
    await switchToWindow(app.driver, "main");
    const names = (await recordedEvents(app.driver)).map(([name]) => name);
    assert.ok(!names.includes("storage-exit-request"), names.join(", "));
    await switchToWindow(app.driver, "settings");
    assert.equal((await bindings()).clipboard, "Ctrl+Backquote");
  });

  test("Shift alone with a letter is refused with the reason", async () => {
    await key(rig.display, "shift+n");
    const refusal = await rowAlert("clipboard");
    assert.match(refusal, /只带 Shift 的字符键会拦下各个程序里输入的大写字母和符号/);
    await windowShot(rig.display, win.id, "settings-shortcut-shift-refused");
    await key(rig.display, "Escape");
    assert.equal((await bindings()).clipboard, "Ctrl+Backquote");
  });
});
