import type { Editor } from "@tiptap/core";
import { afterEach, describe, expect, it } from "vitest";
import type { JsonNode } from "./json";
import { LIMIT_REFUSED, MAX_BYTES, MAX_DEPTH, MAX_NODES, documentLimits, measure } from "./limits";
import { doc, p, testEditor } from "./testing/editor";

const editors: Editor[] = [];
afterEach(() => editors.splice(0).forEach((e) => e.destroy()));

// An editor that takes the store's limits, with the refusals it said.
function limited(content: JsonNode) {
  const said: string[] = [];
  const editor = testEditor(
    content,
    documentLimits((message) => said.push(message)),
  );
  editors.push(editor);
  return { editor, said };
}

const lines = (count: number, line = "x") => Array.from({ length: count }, () => line).join("\n");
const nested = (depth: number): JsonNode =>
  depth === 0
    ? p("deep")
    : { type: "bulletList", content: [{ type: "listItem", content: [p(), nested(depth - 1)] }] };
const textAt = (e: Editor, text: string) => {
  let at = 0;
  e.state.doc.descendants((node, pos) => {
    if (node.isText && node.text === text) at = pos + 1;
  });
  return at;
};
// A plain-text paste as the view receives one (the test's document has no ClipboardEvent).
const paste = (e: Editor, text: string) =>
  e.view.pasteText(text, new Event("paste") as ClipboardEvent);
const stored = (e: Editor) => new TextEncoder().encode(JSON.stringify(e.getJSON())).length;

describe("the store's limits in the editor", () => {
  it.each([
    // 10,000 pasted lines and the page's own paragraph: 1 + 10,001 × 2 nodes.
    ["a pasted log of 10,000 lines", lines(10_000, "2026-12-29 log line ".repeat(2)), "nodes"],
    ["10,001 short lines", lines(10_001), "nodes"],
    ["one line past 2 MiB", "y".repeat(MAX_BYTES), "bytes"],
  ] as const)(
    "refuses %s where it is pasted, keeps the page and takes typing on",
    (_, text, limit) => {
      const { editor, said } = limited(doc(p("kept", "b1")));
      const before = editor.getJSON();
      editor.commands.setTextSelection(5);
      paste(editor, text);
      expect(said).toEqual([LIMIT_REFUSED[limit]]);
      expect(editor.getJSON()).toEqual(before);
      editor.commands.insertContent(" on");
      expect(editor.getText()).toBe("kept on");
    },
  );

  it("takes a change that reaches the node limit exactly, and refuses one node more", () => {
    // The root, 9,998 paragraphs with their text and one empty paragraph: 19,998 nodes.
    const many = Array.from({ length: 9_998 }, (_, i) => p(`line ${i}`, `b${i}`));
    const { editor, said } = limited(doc(...many, p("", "last")));
    editor.commands.setTextSelection(editor.state.doc.content.size - 1);
    editor.commands.insertContent("two");
    editor.commands.splitBlock();
    expect(measure(editor.state.doc).nodes).toBe(MAX_NODES);
    expect(said).toEqual([]);
    editor.commands.setHardBreak();
    expect(said).toEqual([LIMIT_REFUSED.nodes]);
    expect(measure(editor.state.doc).nodes).toBe(MAX_NODES);
  });

  it("refuses lists nested past the depth limit but lets a page past a limit be mended", () => {
    const { editor, said } = limited(doc(nested(23)));
    expect(measure(editor.state.doc).depth).toBe(MAX_DEPTH);
    editor.commands.setTextSelection(textAt(editor, "deep"));
    editor.commands.wrapInList("bulletList");
    expect(said).toEqual([LIMIT_REFUSED.depth]);
    // A page already past it takes typing that goes no deeper, and shrinks.
    const over = limited(doc(nested(30)));
    over.editor.commands.setTextSelection(textAt(over.editor, "deep"));
    over.editor.commands.insertContent("x");
    over.editor.commands.deleteRange({ from: 0, to: over.editor.state.doc.content.size });
    expect(over.said).toEqual([]);
    expect(measure(over.editor.state.doc).depth).toBeLessThan(MAX_DEPTH);
  });

  it("measures no fewer bytes than the saved document, before and after ids are given", () => {
    const { editor } = limited(doc(p("kept", "b1")));
    paste(editor, lines(50, "名字 name"));
    const saved = stored(editor);
    expect(measure(editor.state.doc).bytes).toBe(saved);
    const unnamed = testEditor(doc(p("a"), p("b")));
    editors.push(unnamed);
    expect(measure(unnamed.state.doc).bytes).toBeGreaterThanOrEqual(stored(unnamed));
  });
});
