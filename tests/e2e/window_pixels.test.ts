// What the transparent windows put on the screen: on a screen scaled by 2 the island's text is
// drawn at the device's pixels, not drawn small and enlarged; and without a compositor the image
// preview shows its picture without the black frame of its transparent margin.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { after, before, describe, test } from "node:test";
import { RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { check } from "./lib/exec.ts";
import { key } from "./lib/input.ts";
import { openIsland } from "./lib/island.ts";
import { callHost, importDrawnImage } from "./lib/page.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { pixel, pngSize, screenshot, windowShot } from "./lib/shots.ts";
import { buildProbe } from "./lib/probe.ts";
import { shownWindows, typeInEditor } from "./lib/views.ts";
import { waitFor } from "./lib/wait.ts";
import { waitForWindow } from "./lib/x11.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";

// The share of 2×2 pixel blocks of the image that are not one flat colour. A picture drawn at
// half the size and enlarged has few: each of its pixels becomes a flat block or a blend.
async function detail(file: string): Promise<number> {
  await check("convert", [file, "-colorspace", "gray", "-depth", "8", `gray:${file}.gray`]);
  const raw = readFileSync(`${file}.gray`);
  const { width, height } = pngSize(file);
  let blocks = 0;
  let sharp = 0;
  for (let y = 0; y + 1 < height; y += 2) {
    for (let x = 0; x + 1 < width; x += 2) {
      const at = (dx: number, dy: number) => raw[(y + dy) * width + x + dx] ?? 0;
      const values = [at(0, 0), at(1, 0), at(0, 1), at(1, 1)];
      const spread = Math.max(...values) - Math.min(...values);
      if (spread === 0) continue;
      blocks += 1;
      // Two neighbours far apart: an edge that an enlargement would have softened.
      if (spread > 96) sharp += 1;
    }
  }
  return blocks === 0 ? 0 : sharp / blocks;
}

type Box = { x: number; y: number; width: number; height: number };

async function rgbOf(file: string, box: Box): Promise<Buffer> {
  const crop = `${box.width}x${box.height}+${box.x}+${box.y}`;
  await check("convert", [file, "-crop", crop, "+repage", "-depth", "8", `rgb:${file}.rgb`]);
  return readFileSync(`${file}.rgb`);
}

// The longest line, along a row or a column of the box, of pixels black in one screenshot and
// not in another of the same screen without the window: an edge of transparent pixels that no
// compositor blends and no shape cut away. The anti-aliased corners of the windows behind
// may differ by a pixel or two between the shots; an uncut edge runs the window's length.
async function blackenedLine(file: string, without: string, box: Box): Promise<number> {
  const [shown, bare] = await Promise.all([rgbOf(file, box), rgbOf(without, box)]);
  const black = (raw: Buffer, i: number) =>
    Math.max(raw[i] ?? 0, raw[i + 1] ?? 0, raw[i + 2] ?? 0) <= 8;
  const rows = new Array<number>(box.height).fill(0);
  const columns = new Array<number>(box.width).fill(0);
  for (let y = 0; y < box.height; y += 1) {
    for (let x = 0; x < box.width; x += 1) {
      const i = (y * box.width + x) * 3;
      if (black(shown, i) && !black(bare, i)) {
        rows[y] = (rows[y] ?? 0) + 1;
        columns[x] = (columns[x] ?? 0) + 1;
      }
    }
  }
  return Math.max(0, ...rows, ...columns);
}

for (const scale of [1, 2]) {
  describe(`the island at scale ${scale}`, { skip }, () => {
    let rig: Rig;
    let app: RunningApp;
    before(async () => {
      rig = await Rig.start({ compositor: true });
      app = await RunningApp.start(rig, { env: { GDK_SCALE: String(scale) } });
    });
    after(async () => {
      await app?.stop();
      await rig?.stop();
    });

    test("draws its text with sharp edges", async (t) => {
      const island = await openIsland(app);
      await typeInEditor(rig.display, app.driver, "Sharp text 0123456789 ABCDEFG");
      const file = await windowShot(rig.display, island.id, `pixels-island-${scale}x`);
      const share = await detail(file);
      t.diagnostic(`sharp share ${share.toFixed(3)}`);
      // Measured: 0.40 at 1× and 0.52 at 2× drawn at the device's pixels; 0.001 enlarged.
      assert.ok(share > 0.1, `sharp share ${share.toFixed(3)} at ${scale}×`);
      await switchToWindow(app.driver, "main");
      assert.equal((await callHost(app.driver, "system_ready")).status, 200);
      await key(rig.display, "ctrl+grave");
      await waitFor("the clipboard history", async () => {
        const shown = await shownWindows(rig.display, await app.pellora.program.pid());
        return shown.length > 1 ? true : null;
      });
      await screenshot(rig.display, `pixels-clipboard-${scale}x`);
      await key(rig.display, "Escape");
    });
  });
}

for (const scale of [1, 2]) {
  describe(`the image preview without a compositor at scale ${scale}`, { skip }, () => {
    let rig: Rig;
    let app: RunningApp;
    let behind: string;
    before(async () => {
      rig = await Rig.start();
      // A light window over the whole screen, behind ours: what a cut-away margin shows.
      const probe = rig.launch(await buildProbe(rig.root), []);
      behind = await waitForWindow(rig.display, { pid: await probe.pid(), onlyVisible: true });
      await check("xdotool", ["windowsize", "--sync", behind, "1440", "900"], {
        env: rig.display.env,
      });
      await check("xdotool", ["windowmove", "--sync", behind, "0", "0"], { env: rig.display.env });
      app = await RunningApp.start(rig, { env: { GDK_SCALE: String(scale) } });
    });
    after(async () => {
      await app?.stop();
      await rig?.stop();
    });

    test("shows its picture without a black frame", async () => {
      const { driver } = app;
      await openIsland(app);
      const paint = `g.fillStyle = "#3b82f6"; g.fillRect(0, 0, canvas.width, canvas.height);`;
      const id = await importDrawnImage(driver, 480, 320, paint);
      assert.equal((await callHost(driver, "preview_open", { id })).status, 200);
      const pid = await app.pellora.program.pid();
      const preview = await waitFor("the preview", async () => {
        const shown = await shownWindows(rig.display, pid);
        return shown.find((w) => w.title === "Pellora · 图片预览");
      });
      await switchToWindow(driver, "preview");
      await waitFor("the picture loaded", async () =>
        driver.executeScript(
          "const i = document.querySelector('.image-preview img'); return !!i && i.complete;",
        ),
      );
      // The window's corners lie in its transparent margin: cut away, they show the light
      // window behind, not black; its middle shows the picture. Nowhere in the window, the rim
      // of its drawing included, is a transparent pixel left uncut, which would show black.
      const { x, y, width, height } = preview.box;
      const spots = [
        [x + 1, y + 1],
        [x + width - 2, y + height - 2],
        [x + width / 2, y + height / 2],
      ];
      const light = (colour: string) => colour.split(",").every((c) => Number(c) > 200);
      let file = "";
      await waitFor("the picture on screen, without a black frame", async () => {
        file = await screenshot(rig.display, `pixels-preview-no-compositor-${scale}x`);
        const [first, last, middle] = await Promise.all(
          spots.map(([sx, sy]) => pixel(file, sx, sy)),
        );
        return light(first) && light(last) && middle === "59,130,246" ? true : null;
      });
      await key(rig.display, "Escape");
      await waitFor("the preview closed", async () => {
        const shown = await shownWindows(rig.display, pid);
        return !shown.some((w) => w.title === "Pellora · 图片预览");
      });
      const bare = await screenshot(rig.display, `pixels-preview-closed-${scale}x`);
      const line = await blackenedLine(file, bare, preview.box);
      assert.ok(line < 16, `a black line of ${line} pixels at ${scale}×`);
    });
  });
}
