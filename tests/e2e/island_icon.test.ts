// The island icon in the real island: every catalogue resource decodes in the main view, and
// the pill draws a built-in glyph, animated companions (playing) and an emoji (still), each
// saved from the settings view, in both themes.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { join } from "node:path";
import { companion } from "./lib/agent.ts";
import { RunningApp } from "./lib/app.ts";
import { check } from "./lib/exec.ts";
import { switchToWindow } from "./lib/driver.ts";
import { recordEvents, recordedEvents } from "./lib/events.ts";
import { callHost } from "./lib/page.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { windowShot } from "./lib/shots.ts";
import { waitFor } from "./lib/wait.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";

let rig: Rig;

describe("island icon", { skip }, () => {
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
      { kind: "library", value: await importedIcon() },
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
            const art = [...document.querySelectorAll(".compact [data-motion]")].pop();
            const ready = [...document.querySelectorAll(".compact img, .compact .emoji, .compact .glyph, .compact .sheet, .compact .cell")];
            return art && ready.length > 0 ? art.getAttribute("data-motion") : null;`)) as
            string | null;
          return state;
        });
        // The pill's ink stands out from the pill in either theme (mask art is drawn in it).
        const [ink, paper] = (await app.driver.executeScript(`
          const lightness = (css) => {
            const [r, g, b] = css.match(/[\\d.]+/g).map(Number);
            return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
          };
          return [lightness(getComputedStyle(document.querySelector(".compact")).color),
                  lightness(getComputedStyle(document.querySelector(".island")).backgroundColor)];
        `)) as [number, number];
        assert.ok(Math.abs(ink - paper) > 0.5, `${theme}: ink ${ink} on ${paper}`);
        const moves = icon.kind === "animated" || icon.kind === "library";
        assert.equal(motion, moves ? "frames" : "none", icon.value);
        // A still icon runs nothing at all; a moving one runs its one loop.
        const running = await app.driver.executeScript("return document.getAnimations().length;");
        assert.equal(running, moves ? 1 : 0, icon.value);
        // Two frames later the drawing has reached the screen.
        await app.driver.executeAsyncScript(
          "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(done));",
        );
        await windowShot(rig.display, island.id, `island-icon-${theme}-${icon.kind}-${icon.value}`);
      }
    }
  });

  test("the pill's icon fits the closed bar and holds still without animations", async () => {
    await switchToWindow(app.driver, "settings");
    const current = JSON.parse((await callHost(app.driver, "appearance_get")).text);
    const saved = await callHost(app.driver, "appearance_set", {
      appearance: {
        ...current,
        icon: { kind: "animated", value: "studio-tabby" },
        iconSize: 32,
        compactHeight: 32,
        animations: false,
      },
      reselectMaterial: false,
    });
    assert.equal(saved.status, 200, saved.text);
    await switchToWindow(app.driver, "main");
    const still = await waitFor("the still companion in the pill", async () => {
      const state = (await app.driver.executeScript(`
        const art = document.querySelector(".compact [data-motion]");
        const slot = art?.parentElement;
        return art ? { motion: art.getAttribute("data-motion"),
                       size: slot.getBoundingClientRect().width,
                       running: document.getAnimations().length } : null;`)) as {
        motion: string;
        size: number;
        running: number;
      } | null;
      return state?.motion === "none" ? state : null;
    });
    // A 32-point bar leaves 30 px for the icon, however tall the window is.
    assert.deepEqual(still, { motion: "none", size: 30, running: 0 });
  });

  test("opening and closing fade the pill and the note through the openness", async () => {
    await switchToWindow(app.driver, "settings");
    const current = JSON.parse((await callHost(app.driver, "appearance_get")).text);
    const saved = await callHost(app.driver, "appearance_set", {
      appearance: { ...current, animations: true },
      reselectMaterial: false,
    });
    assert.equal(saved.status, 200, saved.text);
    await switchToWindow(app.driver, "main");
    await recordEvents(app.driver);
    // The page settles on each end once the host has come to rest there.
    type Look = { pill: number | null; note: number; visible: boolean };
    const settle = (expanded: boolean, want: Look) =>
      waitFor(expanded ? "the island open" : "the island closed", async () => {
        const layout = JSON.parse((await callHost(app.driver, "island_layout")).text);
        if (layout.geometry.expanded !== expanded || layout.motion.active) return null;
        const seen = (await app.driver.executeScript(`
          const pill = document.querySelector(".compact");
          const clip = getComputedStyle(document.querySelector(".note-layer"));
          return { pill: pill ? Number(getComputedStyle(pill).opacity) : null,
                   note: Number(clip.opacity), visible: clip.visibility === "visible" };`)) as Look;
        const same = seen.pill === want.pill && seen.note === want.note;
        return same && seen.visible === want.visible ? seen : null;
      });
    const moved = await callHost(app.driver, "motion_action", {
      action: { type: "target", expanded: true },
    });
    assert.equal(moved.status, 200, moved.text);
    await settle(true, { pill: null, note: 1, visible: true });
    await callHost(app.driver, "motion_action", { action: { type: "target", expanded: false } });
    await settle(false, { pill: 1, note: 0, visible: false });

    // The page heard the openness on its way, not only at either end.
    const between = (await recordedEvents(app.driver))
      .filter(([name]) => name === "island-layout")
      .map(([, payload]) => JSON.parse(payload).motion?.openness as number)
      .filter((openness) => openness > 0.05 && openness < 0.95);
    assert.ok(between.length >= 2, `openness on the way: ${between.join(", ")}`);
  });
});

// An animated GIF made here, added to the library by an agent through the real companion.
async function importedIcon(): Promise<string> {
  const gif = join(rig.root, "wave.gif");
  await check("convert", ["-delay", "20", "-loop", "0", ...frames(), gif]);
  const ran = await companion(rig.env(), [
    "import-icon",
    "--path",
    gif,
    "--name",
    "挥手",
    "--poster",
    "1",
  ]);
  assert.equal(ran.code, 0, ran.stdout + ran.stderr);
  assert.equal(ran.answer?.state, "saved");
  assert.deepEqual(
    {
      name: ran.answer?.data.name,
      frames: ran.answer?.data.frames,
      poster: ran.answer?.data.poster,
    },
    { name: "挥手", frames: 4, poster: 1 },
  );
  return ran.answer!.data.iconId as string;
}

// Four frames of a disc that moves across a clear 32 × 32 square.
function frames(): string[] {
  return [4, 10, 16, 22].flatMap((x) => [
    "(",
    "-size",
    "32x32",
    "xc:none",
    "-fill",
    "#f0a030",
    "-draw",
    `circle ${x + 4},16 ${x + 4},8`,
    ")",
  ]);
}

// The resource paths the page's catalogue asks for, read from the page's own module.
async function cataloguePaths(): Promise<string[]> {
  const { cataloguePaths: paths } = await import("../../ui/src/icons/catalogue.ts");
  return paths();
}
