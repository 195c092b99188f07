// Files from another program reach the note with real pointer input: dragged from a GTK window
// onto the island they become an image and a file card where they are dropped; a drop of a
// folder leaves the note unchanged and says why; the card's file drags out to the other
// program. A note image opens in the preview, which zooms, closes and retires.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { recordEvents, recordedEvents } from "./lib/events.ts";
import { check } from "./lib/exec.ts";
import { callHost } from "./lib/page.ts";
import { binDir, pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { screenshot } from "./lib/shots.ts";
import { clickElement, waitForShown } from "./lib/views.ts";
import { waitFor } from "./lib/wait.ts";
import {
  activeWindow,
  findWindows,
  geometry,
  title,
  waitForWindow,
  type Geometry,
} from "./lib/x11.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";
const PILL_HALF_HEIGHT = 12;

type Rect = { x: number; y: number; width: number; height: number };
type IslandLayout = {
  geometry: { expanded: boolean; body: Rect };
  motion: { openness: number } | null;
};

describe("files dragged in and out", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  before(async () => {
    rig = await Rig.start();
  });
  after(async () => {
    await app?.stop();
    rig?.stop();
  });

  const xdotool = (...args: string[]) => check("xdotool", args, { env: rig.display.env });
  // A press, a path of small steps (so that both toolkits see a drag), and a release.
  async function drag(from: [number, number], via: [number, number][], release = true) {
    await xdotool("mousemove", "--sync", String(from[0]), String(from[1]));
    await xdotool("mousedown", "1");
    let [x, y] = from;
    for (const [tx, ty] of via) {
      for (let step = 1; step <= 8; step += 1) {
        const px = Math.round(x + ((tx - x) * step) / 8);
        const py = Math.round(y + ((ty - y) * step) / 8);
        await xdotool("mousemove", "--sync", String(px), String(py));
      }
      [x, y] = [tx, ty];
    }
    if (release) await xdotool("mouseup", "1");
  }

  const centre = (box: Geometry): [number, number] => [
    Math.round(box.x + box.width / 2),
    Math.round(box.y + box.height / 2),
  ];

  test("a drop on the island inserts an image and a card; a folder is refused", async () => {
    const folder = join(rig.home, "Documents");
    mkdirSync(folder, { recursive: true });
    const picture = join(folder, "sunset.png");
    const notes = join(folder, "plan.txt");
    await check("convert", ["-size", "600x300", "gradient:#f4a259-#5b8e7d", picture]);
    await check("sh", ["-c", `printf 'plan' > '${notes}'`]);

    const source = rig.launch(join(binDir(), "pellora-file-source"), [picture, notes]);
    await source.pid();
    const sourceId = await waitForWindow(rig.display, { name: "^file source$", onlyVisible: true });
    await xdotool("windowmove", "--sync", sourceId, "60", "560");
    app = await RunningApp.start(rig);
    await switchToWindow(app.driver, "main");
    // A drag that starts before the island's view listens would pass it by.
    const islandState = (name: string) =>
      app.driver.findElement(By.css(".island")).then((root) => root.getAttribute(name));
    await waitFor(
      "the island to be ready",
      async () => (await islandState("data-lifecycle")) === "normal",
    );
    await recordEvents(app.driver);
    const pid = await app.pellora.program.pid();
    const island = await waitForShown(
      rig.display,
      pid,
      (w) => w.title.startsWith("Pellora"),
      "the island",
    );
    const sourceBox = await geometry(rig.display, sourceId);
    const button: [number, number] = [sourceBox.x + sourceBox.width / 2, sourceBox.y + 40];
    const pill: [number, number] = [
      island.box.x + island.box.width / 2,
      island.box.y + PILL_HALF_HEIGHT,
    ];

    // The island's body once its spring has come to rest open. The parts of the window outside
    // the body let the pointer through, so drops and clicks aim at it.
    const openBody = () =>
      waitFor("the island open and at rest", async () => {
        const layouts = (await recordedEvents(app.driver)).filter(([n]) => n === "island-layout");
        const last = layouts.at(-1);
        if (!last) return undefined;
        const { geometry: shape, motion } = JSON.parse(last[1]) as IslandLayout;
        if (!shape.expanded || !motion || motion.openness < 0.999) return undefined;
        const window = await geometry(rig.display, island.id);
        return [
          window.x + shape.body.x + shape.body.width / 2,
          window.y + shape.body.y + shape.body.height / 2,
        ] as [number, number];
      });
    // A drag from `from` over the pill, where the island springs open, into its body's middle.
    async function dropThroughPill(from: [number, number], shot?: string): Promise<void> {
      await drag(from, [[from[0] + 20, from[1] - 20], pill], false);
      const middle = await openBody();
      await drag(pill, [middle], false).catch(() => {});
      if (shot) await screenshot(rig.display, shot);
      await xdotool("mouseup", "1");
    }
    // A click on the pill opens the island again after a refused drop let it close.
    async function reopen(): Promise<void> {
      if ((await islandState("data-expanded")) !== "true")
        await xdotool("mousemove", "--sync", String(pill[0]), String(pill[1]), "click", "1");
      await openBody();
    }

    // Over the pill the island springs open; the drop lands in the text.
    await dropThroughPill(button, "files-drag-over");
    const driver = app.driver;
    await waitFor("an image and a file card in the note", async () => {
      const images = await driver.findElements(By.css(".note-image img"));
      const cards = await driver.findElements(By.css(".file-card[data-unavailable='false']"));
      return images.length === 1 && cards.length === 1;
    });
    const name = await driver.findElement(By.css(".file-card-name")).getText();
    assert.equal(name, "plan.txt");
    await waitFor("the picture to load", async () =>
      driver.executeScript<boolean>(
        "const i = document.querySelector('.note-image img'); return !!i && i.complete && i.naturalWidth > 0",
      ),
    );
    await screenshot(rig.display, "files-dropped");

    // A folder is not a file: nothing is inserted and the island says so.
    source.stop();
    // Its label answers a drag only a while after each position, as a busy program does.
    const folderSource = rig.launch(join(binDir(), "pellora-file-source"), [
      "--answer-late",
      folder,
    ]);
    // The X server hands a closed client's ids to the next one, so the new window can carry
    // the first one's id: it is known by its program instead.
    const folderId = await waitForWindow(rig.display, {
      pid: await folderSource.pid(),
      name: "^file source$",
      onlyVisible: true,
    });
    await xdotool("windowmove", "--sync", folderId, "60", "560");
    const folderBox = await geometry(rig.display, folderId);
    const folderButton: [number, number] = [folderBox.x + folderBox.width / 2, folderBox.y + 40];
    await dropThroughPill(folderButton);
    // The refused drop closes the island again, whose pill then shows the refusal; while the
    // island is still open its status line does. The text is read from the page: WebDriver's
    // visible text of the pill is sometimes empty although X shows it.
    const status = await waitFor("the refusal", async () => {
      const text = await driver.executeScript<string>(
        `const open = document.querySelector(".island")?.dataset.expanded === "true";
        const line = document.querySelector(open ? ".drop-status" : ".compact .label");
        return line?.textContent ?? "";`,
      );
      return text.startsWith("未插入") ? text : undefined;
    });
    assert.equal(status, "未插入内容：不接收文件夹、设备或网络文件");
    assert.equal((await driver.findElements(By.css(".file-card"))).length, 1);
    await screenshot(rig.display, "files-folder-refused");

    // The card drags out to the other program, which receives the file itself.
    await reopen();
    const card = await driver.findElement(By.css(".file-card"));
    const rect = await driver.executeScript<{ x: number; y: number }>(
      "const r = arguments[0].getBoundingClientRect(); return {x: r.x + 30, y: r.y + r.height / 2}",
      card,
    );
    const client = await geometry(rig.display, island.id);
    const start: [number, number] = [client.x + rect.x, client.y + rect.y];
    const target: [number, number] = [folderBox.x + folderBox.width / 2, folderBox.y + 120];
    await drag(start, [[start[0] + 12, start[1] + 12], target], false);
    // The pointer keeps stepping until the other program has been asked about a position over
    // its label (a drag begins a little after the press, and a position held back while an
    // earlier answer was awaited goes out only with a later motion). The release then comes
    // before that program has answered, and the drop still happens.
    let step = 0;
    await waitFor("the other program to be asked about the drag", async () => {
      step += 1;
      await xdotool("mousemove", "--sync", String(target[0] + (step % 2)), String(target[1]));
      return (await title(rig.display, folderId)) === "file source: asked";
    });
    await xdotool("mouseup", "1");
    await waitFor("the other program to receive the file", async () =>
      (await title(rig.display, folderId)).includes("plan.txt"),
    );
    folderSource.stop();
  });

  test("a note image opens in the preview, zooms, closes with Escape and retires", async () => {
    const driver = app.driver;
    await switchToWindow(driver, "main");
    const pid = await app.pellora.program.pid();
    const islandId = (
      await waitForShown(
        rig.display,
        pid,
        (w) => w.title.startsWith("Pellora ·") && !w.title.includes("预览"),
        "the island",
      )
    ).id;
    const islandBox = await geometry(rig.display, islandId);
    // The drops may have let the island close: a click on the pill opens it on the note.
    const expanded = async () =>
      (await driver.findElement(By.css(".island")).getAttribute("data-expanded")) === "true";
    if (!(await expanded())) {
      const [px, py] = [islandBox.x + islandBox.width / 2, islandBox.y + PILL_HALF_HEIGHT];
      await xdotool("mousemove", "--sync", String(px), String(py), "click", "1");
    }
    await waitFor(
      "the island open at rest",
      async () =>
        (await expanded()) &&
        (await driver.findElement(By.css(".island")).getAttribute("data-active")) === "false",
    );
    await clickElement(rig.display, islandBox, await driver.findElement(By.css(".note-image img")));
    const preview = await waitForShown(
      rig.display,
      pid,
      (w) => w.title.includes("图片预览"),
      "the preview window",
    );
    await switchToWindow(driver, "preview");
    await waitFor("the picture in the preview", async () =>
      driver.executeScript<boolean>(
        "const i = document.querySelector('.image-preview img'); return !!i && i.complete && i.naturalWidth === 600",
      ),
    );
    // The window is the card grown by its shadow margin, its half pixel rounded outward.
    const card = await driver.executeScript<{ width: number; height: number }>(
      "const r = document.querySelector('.image-preview').getBoundingClientRect(); return {width: r.width, height: r.height}",
    );
    assert.deepEqual(card, { width: 602, height: 325 });
    await waitFor("the native window around the card", async () => {
      const box = await geometry(rig.display, preview.id);
      return box.width === 626 && box.height === 350;
    });
    await screenshot(rig.display, "preview-open");
    // Around the card the window is clear, so that its shadow margin doesn't show as a frame.
    const root = await driver.executeScript<string>(
      "return getComputedStyle(document.documentElement).backgroundColor",
    );
    assert.equal(root, "rgba(0, 0, 0, 0)");

    // A system move of the window is refused for another image, and, before any press in the
    // window, for lack of a press to move it with.
    const { token } = JSON.parse((await callHost(driver, "preview_current")).text) as {
      token: number;
    };
    const stale = await callHost(driver, "preview_drag", { token: token + 1, press: 0 });
    assert.equal(stale.text, "图片已切换");
    const unpressed = await callHost(driver, "preview_drag", { token, press: 0 });
    assert.equal(unpressed.text, "没有可用于拖动的按键");

    // Zooming in with the wheel grows the card, up to the work area.
    const [px, py] = centre(await geometry(rig.display, preview.id));
    await xdotool("mousemove", "--sync", String(px), String(py + 10));
    for (let i = 0; i < 4; i += 1) await xdotool("click", "4");
    await waitFor("the card to grow", async () => {
      const width = await driver.executeScript<number>(
        "return document.querySelector('.image-preview').getBoundingClientRect().width",
      );
      return width > 700;
    });
    await waitFor(
      "the window to follow the card",
      async () => (await geometry(rig.display, preview.id)).width > 724,
    );
    await screenshot(rig.display, "preview-zoomed");

    // With a press held, the window manager moves the window: the frame follows the pointer.
    const close = await driver.findElement(By.css(".control.close"));
    const held = await driver.executeScript<{ x: number; y: number }>(
      "const r = arguments[0].getBoundingClientRect(); return {x: r.x + r.width / 2, y: r.y + r.height / 2}",
      close,
    );
    const start = await geometry(rig.display, preview.id);
    const [hx, hy] = [Math.round(start.x + held.x), Math.round(start.y + held.y)];
    await xdotool("mousemove", "--sync", String(hx), String(hy), "mousedown", "1");
    // The press reaches the window a moment after xdotool has sent it.
    const dragged = await waitFor("the press to be the window's", async () => {
      const answer = await callHost(driver, "preview_drag", { token, press: 1 });
      return answer.status === 200 ? answer : undefined;
    });
    assert.deepEqual(JSON.parse(dragged.text).slice(2), [start.width, start.height]);
    // The move may begin after a first motion has passed, so the pointer keeps stepping.
    let step = 0;
    await waitFor("the window to follow the pointer", async () => {
      step += 1;
      await xdotool("mousemove", "--sync", String(hx - 60 + (step % 2)), String(hy + 40));
      const box = await geometry(rig.display, preview.id);
      return Math.abs(box.x - (start.x - 60)) <= 1 && box.y === start.y + 40;
    });
    await xdotool("mouseup", "1");

    await xdotool("key", "Escape");
    await waitFor(
      "the preview to hide",
      async () => !(await geometry(rig.display, preview.id)).mapped,
    );
    // The keyboard goes back to the open island it came from.
    await waitFor(
      "the island to have the keyboard again",
      async () => (await activeWindow(rig.display)) === islandId,
    );
    // Hidden for 30 s, it is destroyed without a close request.
    await waitFor(
      "the preview window to be destroyed",
      async () => (await findWindows(rig.display, { name: "图片预览" })).length === 0,
      { timeoutMs: 45_000 },
    );
  });
});
