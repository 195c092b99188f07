// The island icon in the real island: every catalogue resource decodes in the main view, and
// the pill draws a built-in glyph, animated companions (playing) and an emoji (still), each
// saved from the settings view, in both themes.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { callHost } from "./lib/page.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { windowShot } from "./lib/shots.ts";
import { waitFor } from "./lib/wait.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";

describe("island icon", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  before(async () => {
    rig = await Rig.start({ compositor: true });
    app = await RunningApp.start(rig, { args: [] });
    await switchToWindow(app.driver, "main");
  });
  after(async () => {
    await app?.stop();
    await rig?.stop();
  });

  test("every catalogue resource decodes", async () => {
    const failed = (await app.driver.executeAsyncScript(
      `
      const done = arguments[arguments.length - 1];
      const paths = arguments[0];
      Promise.all(paths.map(async (path) => {
        const image = new Image();
        image.src = path;
        try { await image.decode(); return image.naturalWidth > 0 ? null : path; }
        catch { return path; }
      })).then((bad) => done(bad.filter(Boolean)));`,
      await cataloguePaths(),
    )) as string[];
    assert.deepEqual(failed, []);
  });

  test("the pill draws glyphs, companions and emoji", async () => {
    const island = await app.island();
    const opened = await callHost(app.driver, "settings_open", { section: "appearance" });
    assert.equal(opened.status, 200, opened.text);
    const icons = [
      { kind: "builtin", value: "heart" },
      { kind: "animated", value: "studio-tabby" },
      { kind: "animated", value: "ink-cat" },
      { kind: "emoji", value: "🐱" },
    ];
    for (const theme of ["dark", "light"]) {
      for (const icon of icons) {
        await switchToWindow(app.driver, "settings");
        const current = JSON.parse((await callHost(app.driver, "appearance_get")).text);
        const saved = await callHost(app.driver, "appearance_set", {
          appearance: { ...current, theme, icon },
          reselectMaterial: false,
        });
        assert.equal(saved.status, 200, saved.text);
        await switchToWindow(app.driver, "main");
        const motion = await waitFor(`${icon.value} in the pill`, async () => {
          const state = (await app.driver.executeScript(`
            const art = document.querySelector(".compact [data-motion]");
            const ready = [...document.querySelectorAll(".compact img, .compact .emoji, .compact .glyph, .compact .sheet, .compact .cell")];
            return art && ready.length > 0 ? art.getAttribute("data-motion") : null;`)) as
            string | null;
          return state;
        });
        assert.equal(motion, icon.kind === "animated" ? "frames" : "none");
        await windowShot(rig.display, island.id, `island-icon-${theme}-${icon.kind}-${icon.value}`);
      }
    }
  });
});

// The resource paths the page's catalogue asks for, read from the page's own module.
async function cataloguePaths(): Promise<string[]> {
  const { cataloguePaths: paths } = await import("../../ui/src/icons/catalogue.ts");
  return paths();
}
