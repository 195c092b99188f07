// The island's editor under real keys and pointer: the slash menu turns a line into a heading,
// a typed web link with a capital scheme becomes a link, the format bubble makes a selection
// bold and undo takes it back, the block rail's menu converts a block, and what the page
// stores passes the host's checks with the link in its stored spelling.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { dataRoot, RunningApp } from "./lib/app.ts";
import { run } from "./lib/exec.ts";
import { key, typeText } from "./lib/input.ts";
import { openIsland } from "./lib/island.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { screenshot } from "./lib/shots.ts";
import { clickElement, element, typeInEditor } from "./lib/views.ts";
import { waitFor } from "./lib/wait.ts";
import { geometry } from "./lib/x11.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";

interface Stored {
  type: string;
  text?: string;
  attrs?: Record<string, unknown>;
  marks?: { type: string; attrs?: Record<string, unknown> }[];
  content?: Stored[];
}

describe("island editor", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  before(async () => {
    rig = await Rig.start();
  });
  after(async () => {
    await app?.stop();
    rig?.stop();
  });

  const storedDocuments = async (): Promise<Stored[]> => {
    const db = join(dataRoot(rig.home), "pellora.db");
    const ran = await run("sqlite3", ["-readonly", db, "SELECT document_json FROM pages"]);
    if (ran.code !== 0) return [];
    return ran.stdout
      .split("\n")
      .filter((line) => line.startsWith("{"))
      .map((line) => JSON.parse(line) as Stored);
  };
  const editorHtml = async () =>
    (await app.driver.executeScript(
      "return document.querySelector('.note-editor')?.innerHTML ?? '';",
    )) as string;

  test("slash menu, links, bubble, undo and the block menu, as stored", async () => {
    app = await RunningApp.start(rig);
    const { driver } = app;
    const island = await openIsland(app);

    // Enter in the title goes on into the note's text.
    await clickElement(
      rig.display,
      await geometry(rig.display, island.id),
      await element(driver, ".note-title"),
    );
    await typeText(rig.display, "Week");
    await key(rig.display, "Return");
    await waitFor("the caret in the text", () =>
      driver.executeScript(`return document.querySelector(".note-title")?.value === "Week" &&
        !!document.activeElement?.closest(".ProseMirror");`),
    );

    // The slash menu: "/biaoti" lists the heading, Return makes the line a heading.
    await typeInEditor(rig.display, driver, "/biaoti");
    const menu = await element(driver, '[role="menu"][aria-label="插入内容"]');
    assert.match(await menu.getText(), /正文小标题/);
    await screenshot(rig.display, "editor-slash-menu");
    await key(rig.display, "Return");
    await waitFor("the heading", async () => /^<h2[^>]*><br/.test(await editorHtml()));
    await typeInEditor(rig.display, driver, "Plan");
    await key(rig.display, "Return");

    // A typed link with a capital scheme is a link in the editor.
    await typeInEditor(rig.display, driver, "see Https://example.com ");
    await waitFor("the typed link", async () => (await editorHtml()).includes("<a "));

    // The bubble over a selection makes it bold; undo takes the bold back as one step.
    await key(rig.display, "shift+Home");
    const bold = await element(driver, '.note-bubble [aria-label="加粗"]');
    // Above the selection, or below it when there is no room, 8 pixels away.
    const gap = await waitFor(
      "the bubble beside the selection",
      async () => {
        const [bubble, text] = (await driver.executeScript(`
        const b = document.querySelector('.note-bubble').getBoundingClientRect();
        const t = getSelection().getRangeAt(0).getBoundingClientRect();
        return [[b.top, b.bottom], [t.top, t.bottom]];`)) as [number, number][];
        const away = Math.min(Math.abs(bubble[0] - text[1]), Math.abs(text[0] - bubble[1]));
        return Math.abs(away - 8) <= 1 ? away : undefined;
      },
      { timeoutMs: 5000 },
    );
    assert.ok(gap);
    await screenshot(rig.display, "editor-bubble");
    const box = await geometry(rig.display, island.id);
    await clickElement(rig.display, box, bold);
    await waitFor("bold text", async () => (await editorHtml()).includes("<strong>"));
    await key(rig.display, "ctrl+z");
    await waitFor("the bold undone", async () => !(await editorHtml()).includes("<strong>"));
    assert.ok((await editorHtml()).includes("<a "), "undo kept the link");

    // The block rail's grip opens the block menu, which turns the heading into a task.
    const heading = await element(driver, ".note-editor h2");
    await clickElement(rig.display, box, heading);
    const grip = await element(driver, ".note-rail.visible .grip");
    await clickElement(rig.display, box, grip);
    const blockMenu = await element(driver, '[role="menu"][aria-label="内容块操作"]');
    await screenshot(rig.display, "editor-block-menu");
    assert.match(await blockMenu.getText(), /删除内容块[\s\S]*转换为/);
    await key(rig.display, "Down");
    await key(rig.display, "Down");
    await key(rig.display, "Return");
    await waitFor("the task", async () => (await editorHtml()).includes('data-type="taskList"'));
    // The rail stays beside the block that took the heading's place.
    await waitFor("the rail beside the task", async () => {
      const off = (await driver.executeScript(`
        const rail = document.querySelector('.note-rail.visible').getBoundingClientRect();
        const line = document.querySelector('.note-editor li p').getBoundingClientRect();
        return rail.top + rail.height / 2 - (line.top + line.height / 2);`)) as number;
      return Math.abs(off) <= 1;
    });

    // What the page stores: the task, and the link with the stored scheme.
    const stored = await waitFor("the edits in the database", async () => {
      const found = (await storedDocuments()).find((d) => JSON.stringify(d).includes("Plan"));
      return found && JSON.stringify(found).includes('"taskList"') ? found : undefined;
    });
    const json = JSON.stringify(stored);
    assert.match(json, /"href":"https:\/\/example\.com\/?"/);
    assert.doesNotMatch(json, /"href":"Https:/);
    await screenshot(rig.display, "editor-after");

    // A note taller than the panel scrolls: the caret's last line stays inside the panel,
    // and a slash menu there opens within the editor, above the caret.
    await key(rig.display, "ctrl+End");
    for (let n = 0; n < 30; n += 1) await key(rig.display, "Return");
    await typeInEditor(rig.display, driver, "/");
    await element(driver, '[role="menu"][aria-label="插入内容"]');
    const inside = await waitFor("the caret and the menu inside the panel", async () => {
      const [line, menu, scroll, panel] = (await driver.executeScript(`
        const edges = (r) => [r.top, r.bottom];
        const at = getSelection().focusNode;
        const line = at.nodeType === Node.TEXT_NODE ? at.parentElement : at;
        return [
          edges(line.getBoundingClientRect()),
          edges(document.querySelector('[role="menu"][aria-label="插入内容"]').getBoundingClientRect()),
          edges(document.querySelector('.note-editor-scroll').getBoundingClientRect()),
          edges(document.querySelector('.note[aria-label="便笺"]').getBoundingClientRect()),
        ];`)) as [number, number][];
      const within = (r: [number, number], box: [number, number]) =>
        r[0] >= box[0] - 1 && r[1] <= box[1] + 1;
      return within(scroll, panel) &&
        within(line, scroll) &&
        within(menu, scroll) &&
        menu[1] <= line[0]
        ? true
        : undefined;
    });
    assert.ok(inside);
    await screenshot(rig.display, "editor-long-note");
  });
});
