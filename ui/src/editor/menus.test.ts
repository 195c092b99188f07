import { afterEach, describe, expect, it } from "vitest";
import type { Editor } from "@tiptap/core";
import { TextSelection } from "@tiptap/pm/state";
import { convertBlock, deleteBlock, isConvertible, markState } from "./blocks";
import type { JsonNode } from "./json";
import { noteLinkTransaction } from "./note-link-insert";
import { locateTerm } from "./search";
import { applyBlockItem, slashItems, slashText } from "./slash";
import { doc, p, testEditor, text } from "./testing/editor";

let editor: Editor | null = null;
afterEach(() => editor?.destroy());
const list = (type: string, items: JsonNode[][]): JsonNode => ({
  type,
  content: items.map((content) => ({ type: "listItem", content })),
});

function slashAfter(typed: string) {
  editor?.destroy();
  editor = testEditor(doc(p(typed)));
  editor.view.dispatch(
    editor.state.tr.setSelection(TextSelection.create(editor.state.doc, typed.length + 1)),
  );
  return slashText(editor.state);
}

describe("slash menu", () => {
  it.each([
    ["/", ""],
    ["/wenzi", "wenzi"],
    ["note /TEXT", "text"],
    ["/ ", null],
    ["/" + "a".repeat(21), null],
    ["a/b/", ""],
  ])("%s gives %s", (typed, query) => {
    expect(slashAfter(typed)?.query ?? null).toBe(query);
  });

  it("finds items by label and search words", () => {
    expect(slashItems("wenzi", true).map((i) => i.id)).toEqual(["paragraph"]);
    expect(slashItems("文字", true).map((i) => i.id)).toEqual(["paragraph"]);
    expect(slashItems("link", false)).toEqual([]);
    expect(slashItems("", false)).toHaveLength(8);
  });
});

// Typing as the view does it: one transaction per character, grouped by the history.
function typeText(target: Editor, typed: string) {
  for (const character of typed) target.view.dispatch(target.state.tr.insertText(character));
}

const texts = (target: Editor) =>
  (target.getJSON() as JsonNode).content!.map((n) => [n.type, n.content?.[0]?.text ?? ""]);

describe("undo steps of menu actions", () => {
  it("a slash item is one step of its own: undo gives back the slash text", () => {
    editor = testEditor(doc(p()));
    typeText(editor, "/biaoti");
    const found = slashText(editor.state)!;
    applyBlockItem(editor, found, "heading");
    expect(texts(editor)[0]).toEqual(["heading", ""]);
    editor.commands.undo();
    expect(texts(editor)[0]).toEqual(["paragraph", "/biaoti"]);
  });

  it.each([
    ["deleting", (e: Editor) => deleteBlock(e, 0)],
    ["converting", (e: Editor) => convertBlock(e, 0, "heading")],
  ])("%s a block from its menu right after typing leaves the typing to its own undo", (_, act) => {
    editor = testEditor(doc(p("ab")));
    editor.commands.setTextSelection(3);
    typeText(editor, "cd");
    act(editor);
    editor.commands.undo();
    expect(texts(editor)[0]).toEqual(["paragraph", "abcd"]);
  });
});

describe("block menu and bubble", () => {
  it("converts simple lists and offers only deletion for nested ones", () => {
    editor = testEditor(
      doc(
        list("bulletList", [[p("a")], [p("b")]]),
        list("bulletList", [[p("c"), list("bulletList", [[p("d")]])]]),
      ),
    );
    expect(isConvertible(editor.state.doc.child(1))).toBe(false);
    expect(convertBlock(editor, 0, "taskList")).toBe(true);
    const converted = (editor.getJSON() as JsonNode).content![0]!;
    expect(converted.type).toBe("taskList");
    expect(converted.content!.map((item) => item.attrs!["checked"])).toEqual([false, false]);
  });

  it("shows a mixed bold state and makes all of it bold in one step", () => {
    editor = testEditor(doc({ type: "paragraph", content: [text("ab", "bold"), text("cd")] }));
    editor.commands.setTextSelection({ from: 1, to: 5 });
    expect(markState(editor, "bold")).toBe("mixed");
    editor.commands.setBold();
    expect(markState(editor, "bold")).toBe("on");
    editor.commands.undo();
    expect(markState(editor, "bold")).toBe("mixed");
  });
});

describe("search term location", () => {
  it.each<[string, string[], [number, number] | null]>([
    ["Hello World", ["world"], [6, 11]],
    ["abc", ["c", "b"], [1, 2]],
    ["ab", ["b", "ab"], [0, 2]],
    ["İstanbul x", ["x"], [9, 10]],
    ["none", ["zz"], null],
  ])("%s %j", (text, terms, expected) => {
    const found = locateTerm(text, terms);
    expect(found ? [found.start, found.end] : null).toEqual(expected);
  });
});

describe("note-link insertion", () => {
  it("replaces a paragraph that holds only the slash text, refuses a moved place", () => {
    editor = testEditor(doc(p("/page"), p("keep /page here")));
    const tr = noteLinkTransaction(
      editor.state,
      { from: 1, to: 6, text: "/page" },
      "target",
      "blk",
    );
    editor.view.dispatch(tr);
    expect((editor.getJSON() as JsonNode).content![0]).toMatchObject({
      type: "noteLink",
      attrs: { targetPageId: "target", blockId: "blk" },
    });
    expect(() =>
      noteLinkTransaction(editor!.state, { from: 1, to: 6, text: "/page" }, "t", "b"),
    ).toThrow("插入位置已改变");
  });
});
