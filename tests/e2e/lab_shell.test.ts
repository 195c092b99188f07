// The plain lab shell from an installed copy of the bin folder: the engineering sample is edited
// with real input, saved and collapsed through the sample contract, and comes back on reload.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { copyBinAway, RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { key, typeText } from "./lib/input.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { screenshot, windowShot } from "./lib/shots.ts";
import { waitFor } from "./lib/wait.ts";
import {
  clickElement,
  focusField,
  selectAllIn,
  element,
  shownWindows,
  waitForShown,
  type ShownWindow,
} from "./lib/views.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";

const TITLE = 'input[aria-label="页面标题"]';
const TEXT = 'textarea[aria-label="便笺正文"]';
const COLLAPSE = 'button[aria-label="模拟保存并收起"]';
const CARD = 'section[aria-label="已收起的样例"]';
const STATUS = '[role="status"]';

describe("lab shell", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  let main: ShownWindow;
  before(async () => {
    rig = await Rig.start({ compositor: true });
    app = await RunningApp.start(rig, { args: ["--lab-shell"], bin: copyBinAway(rig) });
  });
  after(async () => {
    await app?.stop();
    await rig?.stop();
  });

  const status = () => app.driver.findElement(By.css(STATUS)).getText();
  const value = async (css: string) => {
    const found = await element(app.driver, css);
    return (await found.getAttribute("value")) ?? "";
  };
  const statusIs = (label: string) =>
    waitFor(`the status "${label}"`, async () => (await status()) === label);

  test("shows the engineering sample in its own window", async () => {
    await switchToWindow(app.driver, "main");
    assert.equal(await value(TITLE), "留一点空间，给想法");
    assert.match(await value(TEXT), /^今天，先记下一件小事。\n\nA little room/);
    await statusIs("尚未模拟保存");
    const pid = await app.pellora.program.pid();
    main = await waitForShown(rig.display, pid, () => true, "the sample's window");
    await windowShot(rig.display, main.id, "lab-sample-window");
    await screenshot(rig.display, "lab-sample-screen");
  });

  test("typed text is saved and collapsed, and comes back after a reload", async () => {
    const { driver } = app;
    const title = await element(driver, TITLE);
    await focusField(rig.display, main.box, title);
    await selectAllIn(rig.display, title);
    await typeText(rig.display, "周末计划 Weekend");
    const text = await element(driver, TEXT);
    await focusField(rig.display, main.box, text);
    await selectAllIn(rig.display, text);
    await typeText(rig.display, "买菜，读书。");
    await waitFor("the typed text in the page", async () => {
      const [title, text] = [await value(TITLE), await value(TEXT)];
      if (text === "买菜，读书。") return true;
      throw new Error(`the page holds ${JSON.stringify({ title, text })}`);
    });
    assert.equal(await value(TITLE), "周末计划 Weekend");
    await statusIs("尚未模拟保存");

    await clickElement(rig.display, main.box, await element(driver, COLLAPSE));
    const card = await element(driver, CARD);
    assert.match(await card.getText(), /周末计划 Weekend/);
    await statusIs("模拟保存已确认");
    await windowShot(rig.display, main.id, "lab-sample-collapsed");

    await driver.navigate().refresh();
    await switchToWindow(driver, "main");
    await waitFor("the saved title after the reload", async () => {
      return (await value(TITLE)) === "周末计划 Weekend";
    });
    assert.equal(await value(TEXT), "买菜，读书。");
    await statusIs("模拟保存已确认");
    await windowShot(rig.display, main.id, "lab-sample-reloaded");
  });

  test("the two lab windows open from the sample and close again", async () => {
    const { driver } = app;
    const pid = await app.pellora.program.pid();
    await switchToWindow(driver, "main");
    await clickElement(
      rig.display,
      main.box,
      await element(driver, "details.sample-details summary"),
    );
    for (const [label, heading] of [
      ["settings", "设置窗口实验"],
      ["preview", "预览窗口实验"],
    ]) {
      await switchToWindow(driver, "main");
      const opener = await waitFor(`the ${heading} button`, async () => {
        for (const b of await driver.findElements(By.css(".sample-lab-actions button"))) {
          if ((await b.getText()) === heading) return b;
        }
        return undefined;
      });
      await clickElement(rig.display, main.box, opener);
      await switchToWindow(driver, label);
      assert.equal(await (await element(driver, ".sample-aux h1")).getText(), heading);
      const shown = await waitForShown(
        rig.display,
        pid,
        (w) => w.id !== main.id,
        `the ${label} window`,
      );
      await windowShot(rig.display, shown.id, `lab-${label}-window`);
      await screenshot(rig.display, `lab-${label}-screen`);
      await clickElement(rig.display, shown.box, await element(driver, ".sample-aux button"));
      await waitFor(`the ${label} window to go`, async () => {
        const left = await shownWindows(rig.display, pid);
        return !left.some((w) => w.id === shown.id);
      });
    }
  });
});
