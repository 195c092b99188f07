// The appearance record through the real program: read from the main view, saved from the
// settings view under its revision, announced to the windows, and still there after a restart.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { recordEvents, recordedEvents } from "./lib/events.ts";
import { openIsland } from "./lib/island.ts";
import { callHost } from "./lib/page.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { screenshot } from "./lib/shots.ts";
import { waitFor } from "./lib/wait.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";

type Record = { revision: number; theme: string; opacity: number; [key: string]: unknown };

async function current(app: RunningApp): Promise<Record> {
  const answer = await callHost(app.driver, "appearance_get");
  assert.equal(answer.status, 200, answer.text);
  return JSON.parse(answer.text) as Record;
}

describe("appearance", { skip }, () => {
  let rig: Rig;
  let app: RunningApp | undefined;
  before(async () => {
    rig = await Rig.start();
  });
  after(async () => {
    await app?.stop();
    await rig?.stop();
  });

  test("a saved appearance is announced, guards its revision and survives a restart", async () => {
    app = await RunningApp.start(rig, { args: [] });
    await switchToWindow(app.driver, "main");
    await recordEvents(app.driver);
    const first = await current(app);
    assert.equal(first.theme, "dark");

    const opened = await callHost(app.driver, "settings_open", { section: "appearance" });
    assert.equal(opened.status, 200, opened.text);
    await switchToWindow(app.driver, "settings");
    const changed = { ...first, theme: "light", opacity: 0.85 };
    const saved = await callHost(app.driver, "appearance_set", {
      appearance: changed,
      reselectMaterial: false,
    });
    assert.equal(saved.status, 200, saved.text);
    const record = JSON.parse(saved.text) as Record;
    assert.equal(record.revision, first.revision + 1);

    // The same old revision again is refused, with the record's own sentence.
    const stale = await callHost(app.driver, "appearance_set", {
      appearance: { ...first, opacity: 0.95 },
      reselectMaterial: false,
    });
    assert.notEqual(stale.status, 200);
    assert.ok(stale.text.includes("外观已更新，请刷新后重试"), stale.text);

    await switchToWindow(app.driver, "main");
    const events = await waitFor("appearance-changed in the main view", async () => {
      const found = (await recordedEvents(app!.driver)).filter(
        ([name]) => name === "appearance-changed",
      );
      return found.length > 0 ? found : null;
    });
    assert.equal((JSON.parse(events[0][1]) as Record).revision, record.revision);
    const after = await current(app);
    assert.deepEqual(
      [after.revision, after.theme, after.opacity],
      [record.revision, "light", 0.85],
    );

    const exit = await app.stop();
    app = undefined;
    assert.equal(exit.code, 0);
    app = await RunningApp.start(rig, { args: [] });
    await switchToWindow(app.driver, "main");
    const restarted = await current(app);
    assert.deepEqual(
      [restarted.revision, restarted.theme, restarted.opacity],
      [record.revision, "light", 0.85],
    );
    // The island started from the stored record, and reports its material.
    const layout = await waitFor("the island's first layout", async () => {
      const answer = await callHost(app!.driver, "island_layout");
      return answer.status === 200 ? JSON.parse(answer.text) : null;
    });
    assert.equal(layout.motion.opacity, 0.85);
    assert.equal(layout.motion.theme, "light");
    const material = await callHost(app.driver, "appearance_material_status");
    assert.equal(material.status, 200, material.text);
    assert.equal(JSON.parse(material.text).requestedMaterial, first.material);
  });

  test("the settings page says which material the island draws instead", async () => {
    app ??= await RunningApp.start(rig, { args: [] });
    await switchToWindow(app.driver, "main");
    const opened = await callHost(app.driver, "settings_open", { section: "appearance" });
    assert.equal(opened.status, 200, opened.text);
    await switchToWindow(app.driver, "settings");
    const glass = await waitFor("the frosted glass style", async () => {
      const found = await app!.driver.findElements(By.css("#setting-material .style"));
      for (const button of found)
        if ((await button.getText()).includes("毛玻璃") && (await button.isEnabled()))
          return button;
      return null;
    });
    await glass.click();
    const shown = await waitFor("the material fallback on the page", async () => {
      const found = await app!.driver.findElements(By.css("#setting-theme .fallback"));
      return found.length > 0 ? found[0]!.getText() : null;
    });
    // This desktop has no glass: the island says it draws the solid background.
    assert.equal(shown, "系统材质不可用，已使用纯色背景");
    await screenshot(rig.display, "appearance-material-fallback");
    const status = JSON.parse((await callHost(app.driver, "appearance_material_status")).text);
    assert.deepEqual(status, {
      effectiveMaterial: "black",
      requestedMaterial: "glass",
      fallback: shown,
    });

    // Started with glass stored, the page reads the same text when it opens.
    await app.stop();
    app = await RunningApp.start(rig, { args: [] });
    await switchToWindow(app.driver, "main");
    await waitFor("the island's first layout", async () =>
      (await callHost(app!.driver, "island_layout")).status === 200 ? true : null,
    );
    const again = await callHost(app.driver, "settings_open", { section: "appearance" });
    assert.equal(again.status, 200, again.text);
    await switchToWindow(app.driver, "settings");
    const reread = await waitFor("the material fallback after a restart", async () => {
      const found = await app!.driver.findElements(By.css("#setting-theme .fallback"));
      return found.length > 0 ? found[0]!.getText() : null;
    });
    assert.equal(reread, shown);

    // The open island says it under the note as well.
    await callHost(app.driver, "close_window");
    await openIsland(app);
    const underNote = await waitFor("the material fallback under the note", async () => {
      const found = await app!.driver.findElements(By.css(".note .island-error[role=status]"));
      const text = found.length > 0 ? await found[0]!.getText() : "";
      return text || null;
    });
    assert.equal(underNote, shown);
    await waitFor("the island at rest", async () => {
      const motion = JSON.parse((await callHost(app!.driver, "island_layout")).text).motion;
      return !motion.active && motion.openness === 1;
    });
    await screenshot(rig.display, "island-material-fallback");
  });
});
