// Documents made by real editor operations, after the save conversion, are written to
// tests/data/editor/ for the host's validator (tests/storage/editor_documents_test.cpp).
// Set PELLORA_WRITE_EDITOR_FIXTURES=1 to rewrite them; otherwise they must match.
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { resolve } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import type { Editor } from "@tiptap/core";
import { applyAgentEdit } from "./applier";
import { collectionDocument } from "./collect";
import { pageForSave, type ColourReader } from "./convert";
import { committedResize, MAX_IMAGE_SIDE } from "./image-size";
import type { JsonNode } from "./json";
import { sanitizePastedHtml } from "./paste";
import { doc, p, stableIds, testEditor } from "./testing/editor";

const FIXTURES = resolve(__dirname, "../../../tests/data/editor");
const ASSET = "0123456789abcdef".repeat(4);
const REF = "fedcba9876543210".repeat(4);
let editor: Editor | null = null;
afterEach(() => editor?.destroy());

// jsdom paints nothing: read rgb()/rgba() the way a canvas would.
const readRgb: ColourReader = (colour) => {
  const m = /^rgba?\((\d+),\s*(\d+),\s*(\d+)(?:,\s*([\d.]+))?\)$/.exec(colour);
  if (!m) return null;
  return [Number(m[1]), Number(m[2]), Number(m[3]), Math.round(Number(m[4] ?? 1) * 255)];
};

async function saved(document: JsonNode): Promise<JsonNode> {
  const page = await pageForSave({ pageId: "p", document }, readRgb);
  return stableIds(page.document);
}

function fixture(name: string, value: unknown): void {
  const path = resolve(FIXTURES, name);
  const text = JSON.stringify(value, null, 1) + "\n";
  if (process.env["PELLORA_WRITE_EDITOR_FIXTURES"] === "1" || !existsSync(path)) {
    mkdirSync(resolve(path, ".."), { recursive: true });
    writeFileSync(path, text);
  }
  expect(readFileSync(path, "utf8")).toBe(text);
}

// The position just inside the text block whose text is `text`.
function textPosition(target: Editor, text: string): number {
  let found = -1;
  target.state.doc.descendants((node, pos) => {
    if (found < 0 && node.isTextblock && node.textContent === text) found = pos + 1;
    return found < 0;
  });
  if (found < 0) throw new Error(`no block "${text}"`);
  return found;
}

function type(target: Editor, text: string): void {
  for (const character of text) {
    const { from, to } = target.state.selection;
    const handled = target.view.someProp("handleTextInput", (f) =>
      f(target.view, from, to, character, () => target.state.tr.insertText(character, from, to)),
    );
    if (!handled) target.view.dispatch(target.state.tr.insertText(character, from, to));
  }
}

describe("documents the editor saves", () => {
  it("formatting: heading, marks, colours, a typed link with a capital scheme", async () => {
    editor = testEditor(doc(p("Title"), p()));
    editor.chain().setTextSelection(1).setHeading({ level: 2 }).run();
    editor.commands.setTextSelection(editor.state.doc.content.size - 1);
    type(editor, "see Https://example.com ");
    const raw = editor.getJSON() as JsonNode;
    const link = raw.content![1]!.content!.find((n) => n.marks?.some((m) => m.type === "link"));
    expect(link?.marks?.[0]?.attrs?.["href"]).toBe("Https://example.com");
    fixture("refused/typed-link-before-save.json", {
      message: "不支持的文字格式",
      document: stableIds(raw),
    });
    editor.commands.insertContentAt(editor.state.doc.content.size, [
      { type: "paragraph", content: [{ type: "text", text: "bold italic under strike" }] },
    ]);
    const start = editor.state.doc.content.size - 25;
    editor
      .chain()
      .setTextSelection({ from: start, to: start + 4 })
      .toggleBold()
      .run();
    editor
      .chain()
      .setTextSelection({ from: start + 5, to: start + 11 })
      .toggleItalic()
      .run();
    editor
      .chain()
      .setTextSelection({ from: start + 12, to: start + 17 })
      .toggleUnderline()
      .run();
    editor
      .chain()
      .setTextSelection({ from: start + 18, to: start + 24 })
      .toggleStrike()
      .run();
    editor
      .chain()
      .setTextSelection({ from: start, to: start + 11 })
      .setColor("#a8c7fa")
      .run();
    editor
      .chain()
      .setTextSelection({ from: start + 12, to: start + 17 })
      .run();
    editor.commands.setColor("rgba(168, 218, 181, 0.5)");
    editor
      .chain()
      .setTextSelection(start + 2)
      .setHardBreak()
      .run();
    const out = await saved(editor.getJSON() as JsonNode);
    const json = JSON.stringify(out);
    expect(json).toContain('"href":"https://example.com"');
    expect(json).toContain('"color":"#a8dab580"');
    fixture("formatting.json", out);
  });

  it("lists: nested bullets, ordered, tasks, a rule", async () => {
    editor = testEditor(doc(p("one"), p("two"), p("three"), p("task a"), p("task b"), p("end")));
    const at = (text: string) => textPosition(editor!, text);
    editor.chain().setTextSelection(at("end")).toggleOrderedList().run();
    editor
      .chain()
      .setTextSelection({ from: at("task a"), to: at("task b") })
      .toggleTaskList()
      .run();
    editor
      .chain()
      .setTextSelection(at("task a"))
      .updateAttributes("taskItem", { checked: true })
      .run();
    editor
      .chain()
      .setTextSelection({ from: at("one"), to: at("two") })
      .toggleBulletList()
      .run();
    editor.chain().setTextSelection(at("two")).sinkListItem("listItem").run();
    editor.chain().setTextSelection(at("three")).setHorizontalRule().run();
    const out = await saved(editor.getJSON() as JsonNode);
    const top = out.content!.map((node) => node.type);
    expect(top).toEqual([
      "bulletList",
      "horizontalRule",
      "paragraph",
      "taskList",
      "orderedList",
      "paragraph",
    ]);
    expect(JSON.stringify(out.content![0])).toContain('"type":"bulletList"');
    expect(out.content![3]!.content!.map((item) => item.attrs!["checked"])).toEqual([true, false]);
    fixture("lists.json", out);
  });

  it("images: a tall image widened past the limit is scaled down on both sides", async () => {
    const size = committedResize(300, 700, { width: 100, height: 8000 });
    expect(size.height).toBe(MAX_IMAGE_SIDE);
    expect(size.width / size.height).toBeCloseTo(100 / 8000);
    const tall = { type: "image", attrs: { assetId: ASSET, src: "blob:x", width: 100 } };
    editor = testEditor(doc(p("a"), tall, { type: "file", attrs: { refId: REF } }));
    editor.commands.setNodeSelection(3);
    editor.commands.updateAttributes("image", size);
    const collected = collectionDocument({
      images: [{ assetId: ASSET, width: 100, height: 10_000 }],
      html: "",
      text: "",
    });
    const out = await saved(editor.getJSON() as JsonNode);
    expect(JSON.stringify(out)).not.toContain('"src"');
    fixture("images.json", out);
    fixture("collected-images.json", await saved(collected));
  });

  it("pastes, collections and agent edits", async () => {
    editor = testEditor(doc(p("x", "first")));
    editor.commands.insertContent(
      sanitizePastedHtml(
        '<h4>Head</h4><p style="font-style:italic">it <a href="HTTP://a.org/x">link</a></p>' +
          '<ul data-type="taskList"><li data-type="taskItem" data-checked="true">t</li></ul>' +
          "<table><tr><td>a</td><td>b</td></tr></table><img src='x.png'>",
      ),
    );
    fixture("pasted.json", await saved(editor.getJSON() as JsonNode));
    const text = collectionDocument({ images: [], html: "<img src='x.png'>", text: "a\r\n\r\nb" });
    fixture("collected-text.json", await saved(text));
    const tr = applyAgentEdit(editor.state, {
      type: "replaceBlock",
      block: "first",
      node: { type: "heading", attrs: { level: 2, blockId: "first" }, content: [] },
    });
    editor.view.dispatch(tr);
    fixture("agent-edit.json", await saved(editor.getJSON() as JsonNode));
  });
});
