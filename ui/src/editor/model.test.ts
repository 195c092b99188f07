import { afterEach, describe, expect, it } from "vitest";
import { BlockIdStep } from "./id-step";
import { identifyDocument } from "./identity";
import { webLinkHref } from "./links";
import { sanitizePastedHtml } from "./paste";
import { doc, p, testEditor } from "./testing/editor";
import type { Editor } from "@tiptap/core";
import type { JsonNode } from "./json";

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
let editor: Editor | null = null;
afterEach(() => editor?.destroy());

describe("block identity", () => {
  it("renews repeated, malformed and missing ids when a document enters", () => {
    const long = "a".repeat(65);
    const out = identifyDocument(doc(p("a", "same"), p("b", "same"), p("c", long), p("d")));
    const ids = out.content!.map((node) => node.attrs!["blockId"] as string);
    expect(ids[0]).toBe("same");
    expect(ids.slice(1).every((id) => UUID.test(id))).toBe(true);
    expect(new Set(ids).size).toBe(4);
  });

  it("gives the later half of a split paragraph a fresh id", () => {
    editor = testEditor(doc(p("onetwo", "keep")));
    editor.commands.setTextSelection(4);
    editor.commands.splitBlock();
    const ids = editor.getJSON().content!.map((node) => node.attrs!["blockId"]);
    expect(ids[0]).toBe("keep");
    expect(ids[1]).toMatch(UUID);
  });

  it("names a pasted log in one step; the caret, undo and redo work as before", () => {
    editor = testEditor(doc(p("kept", "keep")));
    const appended: number[] = [];
    editor.on("transaction", ({ appendedTransactions }) => {
      for (const tr of appendedTransactions) appended.push(tr.steps.length);
    });
    const log = Array.from({ length: 3_000 }, (_, n) => `line ${n}`).join("\n");
    editor.commands.setTextSelection(5);
    editor.view.pasteText(log, new Event("paste") as ClipboardEvent);
    expect(appended).toEqual([1]);
    const ids = editor.getJSON().content!.map((node) => node.attrs!["blockId"] as string);
    expect(ids).toHaveLength(3_000);
    expect(ids[0]).toBe("keep");
    expect(ids.slice(1).every((id) => UUID.test(id))).toBe(true);
    expect(new Set(ids).size).toBe(3_000);
    const { $head } = editor.state.selection;
    expect([$head.parent.textContent, $head.parentOffset]).toEqual(["line 2999", 9]);

    editor.commands.undo();
    expect(editor.getJSON()).toEqual(doc(p("kept", "keep")));
    editor.commands.redo();
    const again = editor.getJSON().content!.map((node) => node.attrs!["blockId"] as string);
    expect(new Set(again).size).toBe(3_000);
  });

  it("sets ids only on blocks, takes them back when inverted and follows the document", () => {
    editor = testEditor(doc(p("ab", "x"), p("cd", "y")));
    const { state } = editor;
    const step = new BlockIdStep([
      [0, "one"],
      [4, "two"],
    ]);
    const after = step.apply(state.doc).doc!;
    expect(after.toJSON()).toEqual(doc(p("ab", "one"), p("cd", "two")));
    expect(step.invert(state.doc).apply(after).doc!.eq(state.doc)).toBe(true);
    expect(new BlockIdStep([[1, "text"]]).apply(state.doc).failed).toBeTruthy();
    expect(new BlockIdStep([[8, "end"]]).apply(state.doc).failed).toBeTruthy();
    // Text typed before both blocks moves them; deleting the first one drops its id.
    const typed = state.tr.insertText("zz", 1);
    expect((step.map(typed.mapping) as BlockIdStep).changes).toEqual([
      [0, "one"],
      [6, "two"],
    ]);
    const cut = state.tr.delete(0, 4);
    expect((step.map(cut.mapping) as BlockIdStep).changes).toEqual([[0, "two"]]);
  });
});

describe("web links", () => {
  it.each([
    ["https://example.com", "https://example.com/"],
    ["Https://Example.com/a", "https://example.com/a"],
    ["http://x.org/a b", null],
    ["javascript:alert(1)", null],
    ["https://user:pw@x.org", null],
    ["https://x.org\\a", null],
    ["mailto:a@b.c", null],
  ])("%s → %s", (address, expected) => {
    expect(webLinkHref(address)).toBe(expected);
  });

  it("refuses addresses over 8192 characters", () => {
    const base = "https://x.org/";
    expect(webLinkHref(base + "a".repeat(8192 - base.length))).not.toBeNull();
    expect(webLinkHref(base + "a".repeat(8193 - base.length))).toBeNull();
  });
});

describe("pasted HTML", () => {
  it("keeps the note's elements and rebuilds the rest", () => {
    const html =
      '<h4 class="x">Title</h4><table><tr><td>cell</td></tr></table>' +
      '<span style="font-weight:700">bold</span><a href="javascript:x()">js</a>' +
      '<a href="HTTPS://ex.org">ok</a><img src="a.png" alt="pic"><script>bad()</script>' +
      "<pre>a\nb</pre>";
    expect(sanitizePastedHtml(html)).toBe(
      "<h2>Title</h2><div>cell\t</div><strong>bold</strong>js" +
        '<a href="https://ex.org/">ok</a>pic<div>a<br>b</div>',
    );
  });

  it("keeps task items and their state only", () => {
    const html =
      '<ul data-type="taskList" id="x"><li data-type="taskItem" data-checked="yes">a</li>' +
      '<li data-type="taskItem" data-checked="true">b</li></ul><ol start="3" type="a"><li>c</li></ol>';
    expect(sanitizePastedHtml(html)).toBe(
      '<ul data-type="taskList"><li data-type="taskItem" data-checked="false">a</li>' +
        '<li data-type="taskItem" data-checked="true">b</li></ul><ol start="3"><li>c</li></ol>',
    );
  });

  it("gives back the spaces the web view turned non-breaking, and only those", () => {
    // As the web view hands over a browser's copy: marked spaces beside markup, a marked run of
    // two spaces, and a non-breaking space that the page really had.
    const space = '<span class="Apple-converted-space">\u00a0</span>';
    const html =
      `<p><b>bold</b>${space}<i>italic</i><span class="Apple-converted-space">\u00a0 </span>` +
      "two\u00a0three</p>";
    editor = testEditor();
    editor.view.pasteHTML(html, new Event("paste") as ClipboardEvent);
    expect(editor.state.doc.textContent).toBe("bold italic\u00a0 two\u00a0three");
  });

  it("keeps file cards of this window's own copy only", async () => {
    const card = { type: "file", attrs: { refId: "a".repeat(64) } };
    editor = testEditor(doc(p("x"), card));
    const { dom } = editor.view.serializeForClipboard(editor.state.doc.slice(0));
    await Promise.resolve();
    const own = dom.innerHTML;
    const foreign = own.replace("<p", '<p class="elsewhere"');
    const pasted = (html: string) => {
      const target = testEditor();
      target.commands.insertContent(sanitizePastedHtml(html));
      const json = JSON.stringify(target.getJSON());
      target.destroy();
      return json;
    };
    expect(pasted(own)).toContain('"type":"file"');
    expect(pasted(foreign)).not.toContain('"type":"file"');
    expect(pasted(foreign)).toContain("文件");
  });
});

describe("pasted file cards", () => {
  it("leaves out cards the page already has, and repeats within the paste", () => {
    const card = (ref: string) => ({ type: "file", attrs: { refId: ref.repeat(64) } });
    editor = testEditor(doc(p("x"), card("a")));
    const schema = editor.schema;
    const pasted = schema.nodeFromJSON(doc(card("a"), card("b"), card("b"), p("y")));
    let slice = pasted.slice(0);
    editor.view.someProp("transformPasted", (f) => {
      slice = f(slice, editor!.view, false);
    });
    const refs: string[] = [];
    slice.content.forEach((node) => refs.push(String(node.attrs["refId"] ?? node.textContent)));
    expect(refs).toEqual(["b".repeat(64), "y"]);
  });
});

describe("typed Markdown pictures", () => {
  // Types as a keyboard does: each character through the editor's text input handlers.
  function type(editor: Editor, text: string) {
    const view = editor.view;
    for (const ch of text) {
      const { from, to } = view.state.selection;
      const insert = () => view.state.tr.insertText(ch, from, to);
      if (!view.someProp("handleTextInput", (f) => f(view, from, to, ch, insert))) {
        view.dispatch(insert());
      }
    }
  }
  const shape = (editor: Editor) =>
    (editor.getJSON() as JsonNode).content!.map(
      (n) => `${n.type}:${n.content?.[0]?.text ?? n.attrs?.["src"] ?? ""}`,
    );

  it.each([
    ["at the end of a line", "a ", "", ["paragraph:a ", "image:cat.png", "paragraph: more"]],
    ["before more text", "a ", "b", ["paragraph:a ", "image:cat.png", "paragraph: moreb"]],
  ])("%s, leaves the caret after the picture for the keys that follow", (_, before, rest, want) => {
    editor = testEditor(doc(p(before + rest)));
    editor.commands.setTextSelection(1 + before.length);
    type(editor, "![a cat](cat.png) more");
    expect(shape(editor)).toEqual(want);
  });
});
