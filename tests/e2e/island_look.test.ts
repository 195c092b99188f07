// The open island as a designer sees it: screenshots in the dark and the light theme, on a
// desktop with a compositor and on one without, with a title, text and a status line.
import assert from "node:assert/strict";
import { after, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { clickAt, key, typeText } from "./lib/input.ts";
import { callHost } from "./lib/page.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { screenshot } from "./lib/shots.ts";
import { waitForShown } from "./lib/views.ts";
import { waitFor } from "./lib/wait.ts";
import { activeWindow } from "./lib/x11.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";

describe("island look", { skip }, () => {
  const rigs: Rig[] = [];
  const apps: RunningApp[] = [];
  after(async () => {
    for (const app of apps) await app.stop().catch(() => undefined);
    for (const rig of rigs) await rig.stop().catch(() => undefined);
  });

  for (const compositor of [true, false]) {
    const desk = compositor ? "composited" : "plain";
    test(`dark and light, ${desk}`, async () => {
      const rig = await Rig.start({ compositor });
      rigs.push(rig);
      const app = await RunningApp.start(rig, { args: [] });
      apps.push(app);
      const { driver } = app;
      await switchToWindow(driver, "main");
      const pid = await app.pellora.program.pid();
      const island = await waitForShown(
        rig.display,
        pid,
        (w) => w.title.startsWith("Pellora"),
        "island",
      );
      const root = async () => driver.findElement(By.css(".island"));
      await waitFor(
        "the island ready",
        async () => (await (await root()).getAttribute("data-lifecycle")) === "normal",
      );
      await screenshot(rig.display, `look-pill-dark-${desk}`);

      await clickAt(rig.display, island.box.x + island.box.width / 2, island.box.y + 12);
      await waitFor(
        "the keyboard on the island",
        async () => (await activeWindow(rig.display)) === island.id,
      );
      await typeText(rig.display, "Groceries");
      await key(rig.display, "Return");
      await typeText(rig.display, "Milk, eggs and 两个苹果");
      await waitFor("the text shown", async () =>
        (await (await root()).getText()).includes("两个苹果"),
      );
      await screenshot(rig.display, `look-open-dark-${desk}`);

      const opened = await callHost(driver, "settings_open", { section: "appearance" });
      assert.equal(opened.status, 200, opened.text);
      await switchToWindow(driver, "settings");
      const current = JSON.parse((await callHost(driver, "appearance_get")).text);
      const saved = await callHost(driver, "appearance_set", {
        appearance: { ...current, theme: "light" },
        reselectMaterial: false,
      });
      assert.equal(saved.status, 200, saved.text);
      await switchToWindow(driver, "main");
      await waitFor(
        "the light theme",
        async () =>
          (await driver.executeScript("return document.documentElement.dataset.theme")) === "light",
      );
      await driver.executeScript("document.activeElement?.blur()");
      await screenshot(rig.display, `look-open-light-${desk}`);
    });
  }
});
