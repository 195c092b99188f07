import { afterEach, describe, expect, it } from "vitest";
import type { Editor } from "@tiptap/core";
import { undo } from "@tiptap/pm/history";
import { AgentError } from "./agent-error";
import { applyAgentEdit, type AgentEdit } from "./applier";
import type { JsonNode } from "./json";
import { PageStates } from "./pages";
import { doc, p, testEditor } from "./testing/editor";

const ASSET = "a".repeat(64);
const image = (id = "img"): JsonNode => ({ type: "image", attrs: { assetId: ASSET, blockId: id } });
const task: JsonNode = {
  type: "taskList",
  attrs: { blockId: "tl" },
  content: [{ type: "taskItem", attrs: { blockId: "t1", checked: false }, content: [p("todo")] }],
};
const withBreak: JsonNode = {
  type: "paragraph",
  attrs: { blockId: "br" },
  content: [{ type: "text", text: "a" }, { type: "hardBreak" }, { type: "text", text: "b" }],
};
let editor: Editor | null = null;
afterEach(() => editor?.destroy());

function outcome(
  edit: AgentEdit,
  content: JsonNode = doc(p("héllo😀", "p1"), task, withBreak, image()),
) {
  editor?.destroy();
  editor = testEditor(content);
  try {
    const tr = applyAgentEdit(editor.state, edit);
    editor.view.dispatch(tr);
    return editor.getText({ blockSeparator: "|" });
  } catch (error) {
    return error instanceof AgentError ? `${error.category}: ${error.message}` : String(error);
  }
}

describe("agent edits", () => {
  it.each<[string, AgentEdit, string]>([
    [
      "empty edit",
      { type: "editText", block: "p1", from: 2, to: 2, text: "" },
      "héllo😀|||todo|a\nb||",
    ],
    [
      "insert",
      { type: "editText", block: "p1", from: 0, to: 0, text: "x" },
      "xhéllo😀|||todo|a\nb||",
    ],
    [
      "hard break removed",
      { type: "editText", block: "br", from: 1, to: 2, text: "" },
      "héllo😀|||todo|ab||",
    ],
    [
      "split emoji",
      { type: "editText", block: "p1", from: 6, to: 7, text: "" },
      "invalidInput: Range splits a Unicode character",
    ],
    [
      "line break",
      { type: "editText", block: "p1", from: 0, to: 0, text: "a\nb" },
      "invalidInput: Expected a UTF-16 range in a text block and single-line text",
    ],
    [
      "past the end",
      { type: "editText", block: "p1", from: 0, to: 9, text: "" },
      "invalidInput: Expected a UTF-16 range in a text block and single-line text",
    ],
    [
      "unknown block",
      { type: "task", block: "zz", checked: true },
      "notFound: Block not found; read the page again",
    ],
    [
      "task on paragraph",
      { type: "task", block: "p1", checked: true },
      "invalidInput: Expected a taskItem block",
    ],
    [
      "replace block keeping id",
      {
        type: "replaceBlock",
        block: "p1",
        node: { type: "heading", attrs: { level: 2, blockId: "p1" } },
      },
      "|||todo|a\nb||",
    ],
    [
      "replace block with another id",
      { type: "replaceBlock", block: "p1", node: { type: "paragraph", attrs: { blockId: "p2" } } },
      "invalidInput: Replacement must retain the target block ID",
    ],
    [
      "replace dropping the image's id",
      { type: "replace", document: doc(p("x"), { type: "image", attrs: { assetId: ASSET } }) },
      "attachmentProtected: Retain every existing attachment identity and reference; add attachments through attach",
    ],
    [
      "replace with repeated ids",
      { type: "replace", document: doc(p("x", "same"), p("y", "same"), image()) },
      "x|y||",
    ],
    [
      "replace with a paragraph",
      { type: "replace", document: p("x") },
      "invalidInput: Expected a complete document",
    ],
  ])("%s", (_name, edit, expected) => {
    expect(outcome(edit)).toBe(expected);
  });

  it("sets a task's state", () => {
    outcome({ type: "task", block: "t1", checked: true });
    expect(JSON.stringify(editor!.getJSON())).toContain('"checked":true');
  });
});

describe("page states", () => {
  function setup() {
    const stored: Record<string, JsonNode> = {
      a: doc(p("page a", "a1")),
      b: doc(p("page b", "b1")),
    };
    const reported: [string, JsonNode][] = [];
    const pages = new PageStates({
      documentForPage: (id) => stored[id],
      ondocument: (id, d) => reported.push([id, d]),
      identified: true,
    });
    editor = testEditor(stored["a"]);
    pages.attach(editor, "a");
    return { pages, reported };
  }

  it("keeps each page's undo history across switches and hidden agent edits", () => {
    const { pages, reported } = setup();
    editor!.commands.insertContentAt(1, "new ");
    pages.activate("b", 0);
    expect(editor!.getText()).toBe("page b");
    const tr = pages.prepareEdit("a", {
      type: "editText",
      block: "a1",
      from: 0,
      to: 0,
      text: "agent ",
    });
    pages.applyEdit("a", tr);
    expect(reported.at(-1)?.[0]).toBe("a");
    pages.activate("a", 0);
    expect(editor!.getText()).toBe("agent new page a");
    undo(editor!.state, editor!.view.dispatch);
    expect(editor!.getText()).toBe("new page a");
    undo(editor!.state, editor!.view.dispatch);
    expect(editor!.getText()).toBe("page a");
  });

  it("refuses a prepared edit once the page moved on", () => {
    const { pages } = setup();
    const tr = pages.prepareEdit("a", { type: "editText", block: "a1", from: 0, to: 0, text: "x" });
    editor!.commands.insertContentAt(1, "typed ");
    expect(() => pages.applyEdit("a", tr)).toThrow("Page changed");
  });

  it("inserts dropped nodes without a second card for one file", () => {
    const { pages } = setup();
    const card = { type: "file", attrs: { refId: "c".repeat(64) } };
    expect(pages.insertDropped({ pageId: "a", position: null }, [card])).toEqual([]);
    expect(pages.insertDropped({ pageId: "b", position: null }, [card, card])).toEqual([
      "c".repeat(64),
    ]);
    expect(pages.insertDropped({ pageId: "a", position: null }, [card])).toEqual(["c".repeat(64)]);
    expect(() => pages.insertDropped({ pageId: "zz", position: null }, [card])).toThrow(
      "目标页已不可用，请重新拖入",
    );
  });
});
