// Placing the island with the real pointer: dragging its handle floats it, a corner handle
// resizes it, a drag to the left edge docks it there and a drag along that edge slides it, and
// the place survives a restart.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { By, type WebDriver } from "selenium-webdriver";
import { RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { check } from "./lib/exec.ts";
import { clickAt } from "./lib/input.ts";
import { callHost } from "./lib/page.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { screenshot } from "./lib/shots.ts";
import { waitForShown, type ShownWindow } from "./lib/views.ts";
import { waitFor } from "./lib/wait.ts";
import { geometry } from "./lib/x11.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";

interface Layout {
  geometry: {
    edge: string;
    expanded: boolean;
    body: { x: number; y: number; width: number; height: number };
  };
  motion: {
    active: boolean;
    floating: boolean;
    gesture: boolean;
    contentWidth: number;
    contentHeight: number;
  };
  x: number;
  y: number;
}

async function layout(driver: WebDriver): Promise<Layout> {
  const answer = await callHost(driver, "island_layout");
  assert.equal(answer.status, 200, answer.text);
  return JSON.parse(answer.text) as Layout;
}

async function atRest(driver: WebDriver, what: string, test: (l: Layout) => boolean) {
  return waitFor(what, async () => {
    const l = await layout(driver);
    return !l.motion.active && test(l) ? l : undefined;
  });
}

describe("island placement", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  let island: ShownWindow;

  const start = async () => {
    app = await RunningApp.start(rig, { args: [] });
    await switchToWindow(app.driver, "main");
    const pid = await app.pellora.program.pid();
    island = await waitForShown(rig.display, pid, (w) => w.title.startsWith("Pellora"), "island");
    await waitFor("the island to be ready", async () => {
      const root = await app.driver.findElement(By.css(".island"));
      return (await root.getAttribute("data-lifecycle")) === "normal";
    });
  };
  // The centre of an element on the screen.
  const centre = async (css: string) => {
    const r = (await app.driver.executeScript(
      `const r = document.querySelector(arguments[0]).getBoundingClientRect();
       return { x: r.x + r.width / 2, y: r.y + r.height / 2 };`,
      css,
    )) as { x: number; y: number };
    const box = await geometry(rig.display, island.id);
    return { x: box.x + r.x, y: box.y + r.y };
  };
  // A pointer drag in small steps, so that the island's frames see it move.
  const drag = async (from: { x: number; y: number }, to: { x: number; y: number }) => {
    const xdo = (...args: string[]) => check("xdotool", args, { env: rig.display.env });
    await xdo("mousemove", "--sync", String(Math.round(from.x)), String(Math.round(from.y)));
    await xdo("mousedown", "1");
    // The host reads the pointer from the moment its gesture starts.
    await waitFor("the gesture to start", async () => (await layout(app.driver)).motion.gesture);
    const steps = 12;
    for (let i = 1; i <= steps; i++) {
      const x = from.x + ((to.x - from.x) * i) / steps;
      const y = from.y + ((to.y - from.y) * i) / steps;
      await xdo("mousemove", "--sync", String(Math.round(x)), String(Math.round(y)));
    }
    await xdo("mouseup", "1");
  };

  before(async () => {
    rig = await Rig.start();
    await start();
  });
  after(async () => {
    await app?.stop();
    await rig?.stop();
  });

  test("drag floats, a corner resizes, the left edge docks and the edge slides", async () => {
    await clickAt(rig.display, island.box.x + island.box.width / 2, island.box.y + 12);
    const docked = await atRest(app.driver, "the island open", (l) => l.geometry.expanded);

    await drag(await centre(".drag-handle"), { x: 720, y: 200 });
    const floating = await atRest(app.driver, "the island floating", (l) => l.motion.floating);
    assert.ok(floating.y > docked.y + 150, `moved down: ${floating.y}`);
    await screenshot(rig.display, "island-floating");

    const corner = await centre(".resize-handle.se");
    await drag(corner, { x: corner.x + 90, y: corner.y + 60 });
    const resized = await atRest(
      app.driver,
      "the island resized",
      (l) => l.motion.contentWidth > floating.motion.contentWidth + 60,
    );
    assert.ok(resized.motion.contentHeight > floating.motion.contentHeight + 30);

    await drag(await centre(".drag-handle"), { x: 4, y: 400 });
    await atRest(app.driver, "the island docked left", (l) => l.geometry.edge === "left");
    await screenshot(rig.display, "island-docked-left");

    // Collapsed at the edge, the tab slides along it and stays docked.
    await callHost(app.driver, "motion_action", { action: { type: "target", expanded: false } });
    const tab = await atRest(app.driver, "the side tab", (l) => !l.geometry.expanded);
    const box = await geometry(rig.display, island.id);
    const body = tab.geometry.body;
    const grip = { x: box.x + body.x + body.width / 2, y: box.y + body.y + body.height / 2 };
    await drag(grip, { x: grip.x, y: grip.y + 180 });
    const slid = await atRest(app.driver, "the tab lower", (l) => l.y > tab.y + 100);
    assert.equal(slid.geometry.edge, "left");
    assert.equal(slid.motion.floating, false);

    await callHost(app.driver, "motion_action", { action: { type: "target", expanded: true } });
    await atRest(app.driver, "the side panel open", (l) => l.geometry.expanded);
    await screenshot(rig.display, "island-open-left");
    await callHost(app.driver, "motion_action", { action: { type: "target", expanded: false } });
    await atRest(app.driver, "the side tab again", (l) => !l.geometry.expanded);
  });

  test("the place survives a restart", async () => {
    const before = await layout(app.driver);
    const exit = await app.stop();
    assert.equal(exit.code, 0);
    await start();
    const after = await atRest(app.driver, "the island placed", () => true);
    assert.equal(after.geometry.edge, "left");
    assert.ok(Math.abs(after.y - before.y) <= 2, `${after.y} against ${before.y}`);
    await screenshot(rig.display, "island-left-after-restart");
  });
});
