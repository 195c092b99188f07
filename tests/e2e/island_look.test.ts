// The open island as a designer sees it: screenshots in the dark and the light theme, on a
// desktop with a compositor and on one without, with a title, text and a status line.
import assert from "node:assert/strict";
import { after, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { clickAt, key, typeText } from "./lib/input.ts";
import { xclipCopy } from "./lib/clipboard.ts";
import { callHost } from "./lib/page.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { screenshot } from "./lib/shots.ts";
import { clickElement, element, waitForShown } from "./lib/views.ts";
import { waitFor } from "./lib/wait.ts";
import { activeWindow } from "./lib/x11.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";

// The page's content box and its search button against the outline the host draws: the body
// outline's horizontal extent at the note's middle height.
const OUTLINE_CHECK = `
  const layout = arguments[0];
  const outline = layout.geometry.contours[0];
  const note = document.querySelector(".note").getBoundingClientRect();
  const y = note.top + note.height / 2;
  let low = Infinity, high = -Infinity;
  for (let i = 0; i < outline.length; i++) {
    const [ax, ay] = outline[i], [bx, by] = outline[(i + 1) % outline.length];
    if ((ay - y) * (by - y) <= 0 && ay !== by) {
      const x = ax + ((y - ay) / (by - ay)) * (bx - ax);
      low = Math.min(low, x); high = Math.max(high, x);
    }
  }
  const search = document.querySelector(".search-launch")?.getBoundingClientRect();
  return { low, high, left: note.left, right: note.right, searchRight: search?.right ?? null };
`;

// Two animation frames: what the page changed has been painted.
const painted =
  "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(done));";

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
      const layout = JSON.parse((await callHost(driver, "island_layout")).text);
      const box = (await driver.executeScript(OUTLINE_CHECK, layout)) as Record<string, number>;
      assert.ok(box.left! >= box.low! - 0.5 && box.right! <= box.high! + 0.5, JSON.stringify(box));
      assert.ok(box.searchRight! <= box.high! - 4, `search button clipped: ${JSON.stringify(box)}`);

      const opened = await callHost(driver, "settings_open", { section: "appearance" });
      assert.equal(opened.status, 200, opened.text);
      await switchToWindow(driver, "settings");
      const current = JSON.parse((await callHost(driver, "appearance_get")).text);
      const saved = await callHost(driver, "appearance_set", {
        appearance: { ...current, theme: "light" },
        reselectMaterial: false,
      });
      assert.equal(saved.status, 200, saved.text);
      // Settings, focused, stands in front of the island: close it, as a user would, before
      // reaching the island's close button under it. It goes before its answer can arrive.
      await driver.executeScript(`
        void fetch("ipc://localhost/close_window", {
          method: "POST",
          body: new TextEncoder().encode("{}").buffer,
        }).catch(() => {});`);
      await switchToWindow(driver, "main");
      await waitFor(
        "the keyboard back on the island",
        async () => (await activeWindow(rig.display)) === island.id,
      );
      await waitFor(
        "the light theme",
        async () =>
          (await driver.executeScript("return document.documentElement.dataset.theme")) === "light",
      );
      await driver.executeScript("document.activeElement?.blur()");
      await screenshot(rig.display, `look-open-light-${desk}`);

      await clickElement(rig.display, island.box, await element(driver, ".round-close"));
      await waitFor(
        "the island collapsed",
        async () =>
          (await (await root()).getAttribute("data-expanded")) === "false" &&
          (await (await root()).getAttribute("data-active")) === "false",
      );
      await driver.executeAsyncScript(painted);
      await screenshot(rig.display, `look-pill-light-${desk}`);
      xclipCopy(rig, "UTF8_STRING", "https://example.com/docs");
      await element(driver, ".link-prompt");
      await driver.executeAsyncScript(painted);
      await screenshot(rig.display, `look-link-light-${desk}`);
    });
  }
});
