// A press in the open note's empty space, below its last line, puts the caret at the note's
// end, so that what is typed next lands in the note.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { RunningApp } from "./lib/app.ts";
import { clickAt, typeText } from "./lib/input.ts";
import { openIsland } from "./lib/island.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { waitFor } from "./lib/wait.ts";
import { geometry } from "./lib/x11.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";

describe("island note", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  before(async () => {
    rig = await Rig.start();
  });
  after(async () => {
    await app?.stop();
    rig?.stop();
  });

  test("a press below the last line puts the caret at the end of the note", async () => {
    app = await RunningApp.start(rig);
    const { driver } = app;
    const island = await openIsland(app);
    // Measured once the opening has come to rest with the editor in it: a press during the
    // motion lands where the note is not yet.
    await waitFor("the island open and at rest, with its editor", () =>
      driver.executeScript(`
        const root = document.querySelector(".island");
        return root?.dataset.expanded === "true" && root.dataset.active === "false" &&
          !!document.querySelector(".note-editor");`),
    );
    const box = await geometry(rig.display, island.id);
    const below = (await driver.executeScript(`
      const text = document.querySelector(".note-editor").getBoundingClientRect();
      const scroll = document.querySelector(".note-editor-scroll").getBoundingClientRect();
      return { x: text.left + 40, y: Math.min(text.bottom + 120, scroll.bottom - 20),
               under: scroll.bottom - text.bottom };`)) as { x: number; y: number; under: number };
    assert.ok(below.under > 150, `room below the text: ${below.under}`);
    await clickAt(rig.display, box.x + below.x, box.y + below.y);
    await waitFor("the caret in the note", () =>
      driver.executeScript(`return !!document.activeElement?.closest(".ProseMirror");`),
    );
    await typeText(rig.display, "typed below");
    await waitFor("the words in the note", async () =>
      (
        (await driver.executeScript(
          "return document.querySelector('.note-editor')?.textContent ?? '';",
        )) as string
      ).endsWith("typed below"),
    );
  });
});
