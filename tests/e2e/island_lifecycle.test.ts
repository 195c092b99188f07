// The island beside other applications, with real input: the hot key opens it, a click in
// another window closes it (an open image preview first), another application's full-screen
// window hides it (a small window kept above that one changes nothing), the hot key reveals it
// over that window for a while, and it comes back when the full screen ends.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { check } from "./lib/exec.ts";
import { clickAt, focusWindow, key } from "./lib/input.ts";
import { callHost, importDrawnImage } from "./lib/page.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { screenshot } from "./lib/shots.ts";
import { SCREEN } from "./lib/display.ts";
import { waitForShown } from "./lib/views.ts";
import { islandState as readIsland, waitIslandState } from "./lib/island.ts";
import { waitFor } from "./lib/wait.ts";
import {
  activeWindow,
  findWindows,
  geometry,
  mapFullScreen,
  mapKeptAbove,
  waitForWindow,
} from "./lib/x11.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";
const HOT_KEY = "super+alt+F9";
const OTHER_PID = "4242"; // xmessage names no process; any other than ours will do

describe("island lifecycle", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  let other: string;
  let islandId: string;

  const x = (args: string[]) => check(args[0], args.slice(1), { env: rig.display.env });
  const islandState = () => readIsland(app.driver);
  const waitState = (what: string, want: { expanded?: boolean; phase?: string }) =>
    waitIslandState(app.driver, what, want);
  const islandMapped = async () => (await geometry(rig.display, islandId)).mapped;

  before(async () => {
    rig = await Rig.start();
    rig.launch("xmessage", ["-geometry", "360x160+80+560", "another application"]);
    other = await waitForWindow(rig.display, { className: "^Xmessage$", onlyVisible: true });
    await x(["xprop", "-id", other, "-f", "_NET_WM_PID", "32c", "-set", "_NET_WM_PID", OTHER_PID]);
    app = await RunningApp.start(rig, { args: [] });
    await switchToWindow(app.driver, "main");
    const pid = await app.pellora.program.pid();
    const island = await waitForShown(
      rig.display,
      pid,
      (w) => w.title.startsWith("Pellora"),
      "the island",
    );
    islandId = island.id;
    await waitState("the island to be ready", { phase: "normal" });
  });
  after(async () => {
    await app?.stop();
    await rig?.stop();
  });

  test("the hot key opens the island on its editor; a click elsewhere closes it", async () => {
    await focusWindow(rig.display, other);
    await key(rig.display, HOT_KEY);
    await waitState("the island to open", { expanded: true });
    await waitFor(
      "the island to take the keyboard",
      async () => (await activeWindow(rig.display)) === islandId,
    );
    await key(rig.display, HOT_KEY);
    await waitState("the hot key to close it", { expanded: false });
    await key(rig.display, HOT_KEY);
    await waitState("the hot key to open it again", { expanded: true });
    const box = await geometry(rig.display, other);
    await clickAt(rig.display, box.x + box.width - 20, box.y + 12); // its text, not its button
    await waitState("the outside click to close the island", { expanded: false });
  });

  test("a click elsewhere closes the image preview first and the island only after", async () => {
    await focusWindow(rig.display, other);
    await key(rig.display, HOT_KEY);
    await waitState("the island to open", { expanded: true });
    const id = await importDrawnImage(app.driver, 320, 200);
    const opened = await callHost(app.driver, "preview_open", { id });
    assert.equal(opened.status, 200, opened.text);
    const preview = async () =>
      (await findWindows(rig.display, { name: "图片预览", onlyVisible: true }))[0];
    await waitFor("the preview on screen", preview);

    // Beside the centred preview, on the other application's text.
    const box = await geometry(rig.display, other);
    await clickAt(rig.display, box.x + 20, box.y + 12);
    await waitFor("the click to close the preview", async () => (await preview()) === undefined);
    assert.equal((await islandState()).expanded, true, "the same click left the island open");
    await clickAt(rig.display, box.x + 20, box.y + 12);
    await waitState("the next click to close the island", { expanded: false });

    // Closing the island any other way takes an open preview with it.
    await key(rig.display, HOT_KEY);
    await waitState("the island to open again", { expanded: true });
    const again = await callHost(app.driver, "preview_open", { id });
    assert.equal(again.status, 200, again.text);
    await waitFor("the preview on screen again", preview);
    await callHost(app.driver, "motion_action", { action: { type: "target", expanded: false } });
    await waitState("the island to close", { expanded: false });
    await waitFor("the preview to close with it", async () => (await preview()) === undefined);
  });

  test("a full-screen window hides the island; the hot key reveals it over that window", async () => {
    await mapFullScreen(rig.display, other);
    await focusWindow(rig.display, other);
    const full = await geometry(rig.display, other);
    assert.deepEqual(
      [full.x, full.y, full.width, full.height],
      [0, 0, SCREEN.width, SCREEN.height],
    );
    await waitState("the lifecycle to hide the island", { phase: "hidden" });
    await waitFor("the island window to leave the screen", async () => !(await islandMapped()));
    await screenshot(rig.display, "island-under-full-screen");

    await key(rig.display, HOT_KEY);
    await waitState("the hot key to reveal the island", { phase: "temporary", expanded: true });
    await waitFor("the revealed island on the screen", islandMapped);
    await screenshot(rig.display, "island-revealed-over-full-screen");

    await key(rig.display, HOT_KEY);
    await waitState("the hot key to hide it again", { phase: "hidden" });

    // The full-screen window goes: the island comes back as it was before, collapsed.
    await x(["xdotool", "windowunmap", "--sync", other]);
    await waitState("the island back", { phase: "normal", expanded: false });
    await waitFor("the island window back on the screen", islandMapped);
    assert.equal((await islandState()).expanded, false);
  });

  test("a small window kept above the full-screen one leaves the island hidden", async () => {
    rig.launch("xmessage", ["-title", "kept above", "-geometry", "300x120+570+390", "a tool"]);
    const tool = await waitForWindow(rig.display, { name: "^kept above$", onlyVisible: true });
    await x(["xprop", "-id", tool, "-f", "_NET_WM_PID", "32c", "-set", "_NET_WM_PID", "4343"]);
    await mapKeptAbove(rig.display, tool);
    await mapFullScreen(rig.display, other);
    await focusWindow(rig.display, other);
    await waitState("the lifecycle to hide the island", { phase: "hidden" });

    // With the tool focused it is the top window over the display's centre; the full-screen
    // window under it still covers the display, so the hot key reveals the island over it.
    await focusWindow(rig.display, tool);
    await key(rig.display, HOT_KEY);
    await waitState("the hot key to reveal the island", { phase: "temporary", expanded: true });
    await key(rig.display, HOT_KEY);
    await waitState("the hot key to hide it again", { phase: "hidden" });

    await x(["xdotool", "windowunmap", "--sync", tool]);
    await x(["xdotool", "windowunmap", "--sync", other]);
    await waitState("the island back", { phase: "normal", expanded: false });
  });
});
