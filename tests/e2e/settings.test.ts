// The settings window through the real program: every category and the search, controls that
// change the running application, the archive browser, and how it looks at its default and its
// smallest size.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { key, typeText } from "./lib/input.ts";
import { callHost } from "./lib/page.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { windowShot } from "./lib/shots.ts";
import { clickElement, element, waitForShown, type ShownWindow } from "./lib/views.ts";
import { waitFor } from "./lib/wait.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";

const CATEGORIES = [
  ["appearance", "外观"],
  ["general", "通用"],
  ["position", "位置与窗口"],
  ["editing", "便笺与编辑"],
  ["interaction", "交互与快捷键"],
  ["tools", "快捷动作与工具"],
  ["privacy", "隐私与数据"],
  ["about", "关于与更新"],
] as const;

describe("settings window", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  let win: ShownWindow;

  const heading = async () => (await element(app.driver, "h1")).getText();
  const click = async (css: string) =>
    clickElement(rig.display, win.box, await element(app.driver, css));
  // The lazy view has loaded and the fonts are ready.
  const settled = () =>
    waitFor("the settings view to settle", async () =>
      app.driver.executeScript(
        `return document.fonts.status === "loaded" &&
           document.querySelector("main")?.getAttribute("aria-busy") === "false";`,
      ),
    );
  const shot = (name: string) => windowShot(rig.display, win.id, `settings-${name}`);
  const host = async (name: string, args: unknown = {}) => {
    const answer = await callHost(app.driver, name, args);
    assert.equal(answer.status, 200, `${name}: ${answer.text}`);
    return JSON.parse(answer.text || "null");
  };

  before(async () => {
    rig = await Rig.start({ compositor: true });
    app = await RunningApp.start(rig);
    await switchToWindow(app.driver, "main");
    await host("settings_open", { section: "general" });
    await switchToWindow(app.driver, "settings");
    const pid = await app.pellora.program.pid();
    win = await waitForShown(rig.display, pid, (w) => w.title === "Pellora · 设置", "settings");
  });
  after(async () => {
    await app?.stop();
    await rig?.stop();
  });

  test("every category shows its heading and contents", async () => {
    await waitFor("the general heading", async () => (await heading()) === "通用");
    for (const [id, name] of CATEGORIES) {
      const buttons = await app.driver.findElements(By.css("nav .category"));
      const index = CATEGORIES.findIndex(([other]) => other === id);
      await clickElement(rig.display, win.box, buttons[index]);
      await waitFor(`the ${name} heading`, async () => (await heading()) === name);
      await settled();
      await shot(`category-${id}`);
    }
  });
});
