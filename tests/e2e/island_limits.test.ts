// Edits the note store can't take never cost the words around them. A paste past a page's
// limits (a long log, one huge line) is refused where it is made, saying which limit, and the
// page goes on saving; a page the host refuses for good says why, offers no retry, and holds
// the exit up with its name until an undo mends it. A log just within them is taken whole.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { RunningApp } from "./lib/app.ts";
import { xclipCopy } from "./lib/clipboard.ts";
import { key } from "./lib/input.ts";
import { openIsland } from "./lib/island.ts";
import { companionText, pageIds, quitSoon, storedText, typeAtEnd } from "./lib/notes.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { screenshot } from "./lib/shots.ts";
import { waitFor } from "./lib/wait.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";

// 10,000 lines of 55 bytes: a 550 KB log, 20,000 nodes once pasted.
const LOG = Array.from(
  { length: 10_000 },
  (_, n) => `2026-12-29 21:40:00.${String(n).padStart(5, "0")} worker-07 INFO served\n`,
).join("");
const LONG_LINE = "y".repeat(2_200_000);

describe("island edits past the store's limits", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  before(async () => {
    rig = await Rig.start();
  });
  after(async () => {
    await app?.stop();
    await rig?.stop();
  });

  const editorText = async () =>
    String(
      await app.driver.executeScript(
        "return document.querySelector('.ProseMirror')?.textContent ?? ''",
      ),
    );
  const textOf = (css: string) =>
    app.driver.executeScript(
      `return document.querySelector(${JSON.stringify(css)})?.textContent ?? ''`,
    ) as Promise<string>;

  test("a paste past a limit is refused with the limit named; typing on saves", async () => {
    app = await RunningApp.start(rig, { args: [] });
    await openIsland(app);
    await typeAtEnd(rig, app.driver, "before paste");
    await waitFor("the first words stored", async () =>
      (await storedText(rig)).includes("before paste"),
    );

    const pastes = [
      ["the 550 KB log", LOG, "20000 个内容节点"],
      ["the 2.2 MB line", LONG_LINE, "2 MiB"],
    ] as const;
    for (const [what, text, limit] of pastes) {
      const owner = xclipCopy(rig, "UTF8_STRING", text);
      await key(rig.display, "ctrl+v");
      const said = await waitFor(`${what} refused`, async () => {
        const line = await textOf(".note-editor-status");
        return line.includes(limit) ? line : undefined;
      });
      await screenshot(rig.display, "island-paste-refused");
      assert.match(said, /^未作修改/);
      assert.equal(await editorText(), "before paste", what);
      await rig.procs.stop(owner);
    }

    await typeAtEnd(rig, app.driver, " after paste");
    await waitFor("typing after the refusals stored", async () =>
      (await storedText(rig)).includes("before paste after paste"),
    );
    const [id] = await pageIds(rig);
    assert.equal((await companionText(rig, id ?? "")).trim(), "before paste after paste");
    await quitSoon(app);
  });

  test("a save refused for good says why, holds the exit up by name, and an undo mends it", async () => {
    app = await RunningApp.start(rig, { args: [] });
    await openIsland(app);
    // A link the store does not take, put in as a foreign writer could, through the editor a
    // test run is handed.
    await waitFor("the editor handed to the test", () =>
      app.driver.executeScript("return window.__PELLORA_EDITOR__ != null"),
    );
    await app.driver.executeScript(`
      window.__PELLORA_EDITOR__.chain().focus("end").insertContent({
        type: "text", text: " foreign", marks: [{ type: "link", attrs: { href: "ftp://x.org/" } }],
      }).run();`);
    const status = await waitFor("the refusal in the save status", async () => {
      const line = await textOf(".save-status");
      return line.includes("不支持的文字格式") ? line : undefined;
    });
    assert.doesNotMatch(status, /可重试|重试保存/);
    assert.equal(await textOf(".save-status button"), "");

    await app.pellora.program.signal("SIGTERM");
    const blocked = await waitFor("the exit held up by name", async () => {
      const line = await textOf(".island-error");
      return line.includes("暂不能退出") ? line : undefined;
    });
    assert.match(blocked, /「before paste after paste」/);
    assert.match(blocked, /不支持的文字格式/);
    await screenshot(rig.display, "island-exit-blocked");
    assert.ok(app.pellora.program.running, "the refused save let the process end");

    // Undo takes the foreign link out (the page's only step since it opened): the page saves,
    // and the next quit goes through.
    await waitFor("the editor given back", () =>
      app.driver.executeScript("return document.activeElement?.closest('.ProseMirror') != null"),
    );
    await key(rig.display, "ctrl+z");
    await waitFor("the mended page stored", async () => {
      const line = await textOf(".save-status");
      return !line.includes("未能保存") && (await editorText()) === "before paste after paste";
    });
    await typeAtEnd(rig, app.driver, " mended");
    await waitFor("more words stored", async () =>
      (await storedText(rig)).includes("after paste mended"),
    );
    const [id] = await pageIds(rig);
    assert.match(await companionText(rig, id ?? ""), /before paste after paste mended/);
    await quitSoon(app);
  });

  test("a log just within the limits is taken whole and stored; typing on saves", async () => {
    app = await RunningApp.start(rig, { args: [] });
    await openIsland(app);
    // 9,999 lines after the page's own words: the root and 19,998 nodes.
    const lines = LOG.split("\n").slice(0, 9_999);
    await waitFor("the caret in the editor", () =>
      app.driver.executeScript("return document.activeElement?.closest('.ProseMirror') != null"),
    );
    await key(rig.display, "ctrl+End");
    const owner = xclipCopy(rig, "UTF8_STRING", lines.join("\n"));
    await key(rig.display, "ctrl+v");
    await waitFor("the log stored", async () => (await storedText(rig)).includes(lines.at(-1)!));
    assert.equal(await textOf(".note-editor-status"), "");
    await rig.procs.stop(owner);

    await typeAtEnd(rig, app.driver, " end");
    const [id] = await pageIds(rig);
    const read = await waitFor("typing after the log stored", async () => {
      const text = (await companionText(rig, id ?? "")).trim();
      return text.endsWith("served end") ? text.split("\n") : undefined;
    });
    assert.equal(read.length, 9_999);
    assert.equal(read[0], `before paste after paste mended${lines[0]}`);
    await quitSoon(app);
  });
});
