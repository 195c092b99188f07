// Typed Markdown pictures and note links under real keys: an address the store can't import
// goes back to the text that was typed and the page keeps saving, a `data:` picture becomes an
// asset file, a linked page is made from a page that holds that picture, and afterwards the
// companion reads every word, more typing saves and a SIGTERM ends the program at once.
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { answered, companion } from "./lib/agent.ts";
import { dataRoot, RunningApp } from "./lib/app.ts";
import { run } from "./lib/exec.ts";
import { key, typeText } from "./lib/input.ts";
import { openIsland } from "./lib/island.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { screenshot } from "./lib/shots.ts";
import { typeInEditor } from "./lib/views.ts";
import { waitFor, within } from "./lib/wait.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";
// A 1 × 1 PNG.
const DOT =
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";
const DOT_ID = createHash("sha256").update(Buffer.from(DOT, "base64")).digest("hex");

interface Row {
  id: string;
  text: string;
  document: string;
}

describe("typed pictures and note links", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  before(async () => {
    rig = await Rig.start();
  });
  after(async () => {
    await app?.stop();
    await rig?.stop();
  });

  const rows = async (): Promise<Row[]> => {
    const db = join(dataRoot(rig.home), "pellora.db");
    const query =
      "SELECT json_object('id', page_id, 'text', search_text, 'document', document_json)";
    const ran = await run("sqlite3", ["-readonly", db, `${query} FROM pages ORDER BY position`]);
    if (ran.code !== 0) return [];
    return ran.stdout
      .split("\n")
      .filter((line) => line.startsWith("{"))
      .map((line) => JSON.parse(line) as Row);
  };
  const stored = (words: string) =>
    waitFor(`"${words}" stored`, async () => (await rows()).find((r) => r.text.includes(words)));
  const editorHtml = async () =>
    (await app.driver.executeScript(
      "return document.querySelector('.note-editor')?.innerHTML ?? '';",
    )) as string;

  test("pictures the store can't import stay typed text, and the page keeps saving", async () => {
    app = await RunningApp.start(rig);
    await openIsland(app);
    await typeInEditor(rig.display, app.driver, "first ");
    await stored("first");

    // Neither a web address nor a missing file can be imported: each goes back to its text.
    for (const address of ["https://example.com/cat.png", "pictures/cat.png"]) {
      const typed = `![a cat](${address})`;
      await typeText(rig.display, typed);
      await typeText(rig.display, " then more");
      const row = await stored(typed);
      await waitFor("the text in the editor", async () => (await editorHtml()).includes(typed));
      assert.ok(!(await editorHtml()).includes("<img"), "no picture stays in the editor");
      assert.ok(!row.document.includes('"image"'), row.document);
      await key(rig.display, "Return");
    }
    await stored("then more");
    await screenshot(rig.display, "typed-images-text");

    // A data picture becomes an asset: its file and the page's reference to it.
    await typeText(rig.display, `![dot](data:image/png;base64,${DOT})`);
    await typeText(rig.display, "after the dot");
    const row = await stored("after the dot");
    assert.ok(row.document.includes(`"assetId":"${DOT_ID}"`), row.document);
    assert.ok(existsSync(join(dataRoot(rig.home), "assets", DOT_ID)), "the asset file");
    await waitFor("the picture shown", async () => (await editorHtml()).includes("<img"));
    await screenshot(rig.display, "typed-images-asset");

    // A linked page made from this page, which holds a picture, stores both pages.
    await key(rig.display, "Return");
    await typeInEditor(rig.display, app.driver, "/page");
    await key(rig.display, "Return");
    const linked = await waitFor("the linked page stored", async () => {
      const all = await rows();
      const source = all.find((r) => r.id === row.id);
      const target = all.find((r) => r.id !== row.id);
      return target && source?.document.includes(`"targetPageId":"${target.id}"`) && target;
    });
    await waitFor("the caret in the linked page's title", () =>
      app.driver.executeScript(
        "return document.activeElement?.classList.contains('note-title') ?? false;",
      ),
    );
    await typeText(rig.display, "Linked");
    await waitFor("the linked page's title", async () => {
      const db = join(dataRoot(rig.home), "pellora.db");
      const sql = `SELECT title FROM pages WHERE page_id = '${linked.id}'`;
      return (await run("sqlite3", ["-readonly", db, sql])).stdout.trim() === "Linked";
    });
    await key(rig.display, "Return");
    await typeInEditor(rig.display, app.driver, "linked words");
    await stored("linked words");

    // The input rule had split the line around the picture, so its text is a line of its own.
    const read = async (id: string) =>
      answered(await companion(rig.env(), ["read", "--id", id]), "read");
    const source = await read(row.id);
    for (const words of [
      "first",
      "![a cat](https://example.com/cat.png)\n then more",
      "![a cat](pictures/cat.png)\n then more",
      "after the dot",
    ]) {
      assert.ok(source.text.includes(words), `"${words}" in ${source.text}`);
    }
    const target = await read(linked.id);
    assert.equal(target.title, "Linked");
    assert.ok(target.text.includes("linked words"), target.text);

    const started = Date.now();
    await app.pellora.program.signal("SIGTERM");
    const exit = await within("pellora to exit", app.pellora.program.exited, 3_000);
    assert.equal(exit.code, 0, app.pellora.program.output());
    assert.ok(Date.now() - started < 3_000);
  });
});
