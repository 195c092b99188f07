// The island in normal mode, driven only by real input: a click on the pill opens it with the
// keyboard on its editor, typed text reaches the database, and Escape closes it and hands the
// keyboard back to the window that had it.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { dataRoot, RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { run } from "./lib/exec.ts";
import { clickAt, focusWindow, key } from "./lib/input.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { screenshot } from "./lib/shots.ts";
import { typeInEditor, waitForShown } from "./lib/views.ts";
import { waitFor } from "./lib/wait.ts";
import { activeWindow, geometry, waitForWindow } from "./lib/x11.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";
const TYPED = "Hello 你好";
const PILL_HALF_HEIGHT = 12; // the pill hangs from the window's top edge

async function storedText(home: string): Promise<string> {
  const db = join(dataRoot(home), "pellora.db");
  const ran = await run("sqlite3", ["-readonly", db, "SELECT search_text FROM pages"]);
  return ran.code === 0 ? ran.stdout : "";
}

describe("island keyboard", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  before(async () => {
    rig = await Rig.start();
  });
  after(async () => {
    await app?.stop();
    rig?.stop();
  });

  test("a click opens the island on its editor; Escape gives the keyboard back", async () => {
    const other = rig.launch("xmessage", ["-geometry", "360x160+80+560", "another window"]);
    await other.pid();
    // xmessage sets no _NET_WM_PID; its class names it.
    const otherId = await waitForWindow(rig.display, {
      className: "^Xmessage$",
      onlyVisible: true,
    });
    app = await RunningApp.start(rig);
    await switchToWindow(app.driver, "main");
    const pid = await app.pellora.program.pid();
    const island = await waitForShown(
      rig.display,
      pid,
      (w) => w.title.startsWith("Pellora"),
      "the island",
    );
    await focusWindow(rig.display, otherId);
    await screenshot(rig.display, "island-pill");

    // A click on the pill opens the island, which then holds the keyboard.
    const open = async (what: string) => {
      await clickAt(
        rig.display,
        island.box.x + island.box.width / 2,
        island.box.y + PILL_HALF_HEIGHT,
      );
      await waitFor(what, async () => (await activeWindow(rig.display)) === island.id);
    };
    await open("the island to take the keyboard");
    await typeInEditor(rig.display, app.driver, TYPED);
    await waitFor(`"${TYPED}" in the database`, async () =>
      (await storedText(rig.home)).includes(TYPED),
    );
    await screenshot(rig.display, "island-open-typed");

    await key(rig.display, "Escape");
    await waitFor(
      "the keyboard back on the other window",
      async () => (await activeWindow(rig.display)) === otherId,
    );
    await screenshot(rig.display, "island-closed");
    assert.ok((await storedText(rig.home)).includes(TYPED), "the text outlives the close");

    // The hand-back leaves the island whole: a second click opens it on the keyboard again.
    await open("the reopened island to take the keyboard");

    // The close button closes it too and hands the keyboard back the same way.
    // Clicked where it is drawn, once the island has come to rest.
    await waitFor(
      "the island at rest",
      async () =>
        (await app.driver.executeScript(
          "return document.querySelector('.island').dataset.active",
        )) === "false",
    );
    const box = await geometry(rig.display, island.id);
    const close = (await app.driver.executeScript(
      "const r = document.querySelector('.round-close').getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2];",
    )) as [number, number];
    await clickAt(rig.display, box.x + close[0], box.y + close[1]);
    await waitFor(
      "the keyboard back after the close button",
      async () => (await activeWindow(rig.display)) === otherId,
    );
  });
});
