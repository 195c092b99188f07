import { flushSync, mount, unmount } from "svelte";
import { afterEach, describe, expect, it, vi } from "vitest";
import { fakeHost, sessionInfo } from "../bridge/test-host";
import type { EditorApi } from "./api";
import Editor from "./Editor.svelte";
import type { JsonNode } from "./json";
import { doc, p } from "./testing/editor";

let component: ReturnType<typeof mount> | null = null;
afterEach(() => {
  if (component) unmount(component);
  component = null;
  vi.unstubAllGlobals();
});

function mountEditor(stored: Record<string, JsonNode>, more: Record<string, unknown> = {}) {
  fakeHost({ session_info: () => sessionInfo() });
  const reported: [string, JsonNode][] = [];
  let api: EditorApi | null = null;
  const onescape = vi.fn();
  const target = document.createElement("div");
  document.body.append(target);
  component = mount(Editor, {
    target,
    props: {
      pageId: "a",
      documentForPage: (id: string) => stored[id],
      ondocument: (id: string, d: JsonNode) => reported.push([id, d]),
      onready: (given: EditorApi) => (api = given),
      onescape,
      ...more,
    },
  });
  flushSync();
  return { api: api as unknown as EditorApi, reported, onescape, target };
}

const editorOf = (target: HTMLElement) =>
  (target.querySelector(".note-editor") as unknown as { editor: import("@tiptap/core").Editor })
    .editor;

describe("editor component", () => {
  it("reports the identified first document, then switches pages and keeps each state", () => {
    const { api, reported, target } = mountEditor({ a: doc(p("page a")), b: doc(p("page b")) });
    expect(reported[0]?.[0]).toBe("a");
    expect(reported[0]?.[1].content?.[0]?.attrs?.["blockId"]).toMatch(/^[0-9a-f-]{36}$/);
    const editable = target.querySelector(".note-editor")!;
    expect(editable.getAttribute("role")).toBe("textbox");
    expect(editable.getAttribute("aria-label")).toBe("混排便笺正文");
    api.appendBlocks("a", [p("more")]);
    api.activatePage("b");
    expect(editable.textContent).toBe("page b");
    expect(reported.some(([id, d]) => id === "a" && JSON.stringify(d).includes("more"))).toBe(true);
    api.activatePage("a");
    expect(editable.textContent).toBe("page amore");
  });

  it("rebuilds the shown page from the store once it was invalidated, and only then", () => {
    const stored = { a: doc(p("old")), b: doc(p("b")) };
    const { api, target } = mountEditor(stored);
    const editable = target.querySelector(".note-editor")!;
    stored.a = doc(p("new"));
    api.activatePage("a");
    expect(editable.textContent).toBe("old");
    api.invalidatePages(["a"]);
    api.activatePage("a");
    expect(editable.textContent).toBe("new");
  });

  it("a page switch clears the search highlight of the page it leaves", () => {
    const { api, target } = mountEditor({ a: doc(p("find me")), b: doc(p("b")) });
    const editor = editorOf(target);
    editor.view.coordsAtPos = () => ({ left: 0, right: 0, top: 0, bottom: 0 });
    api.locateSearch(["find"], new Map());
    expect(target.querySelectorAll(".note-search-hit")).toHaveLength(1);
    api.activatePage("b");
    api.activatePage("a");
    expect(target.querySelectorAll(".note-search-hit")).toHaveLength(0);
  });

  it("a colour chosen after the page changed above the text still colours that text", () => {
    const { api, target } = mountEditor({ a: doc(p("colour me")) });
    const editor = editorOf(target);
    editor.view.hasFocus = () => true;
    editor.commands.setTextSelection({ from: 1, to: 7 });
    flushSync();
    target.querySelector<HTMLButtonElement>('[aria-label="文字颜色"]')!.click();
    flushSync();
    api.insertDropped({ pageId: "a", position: 0 }, [p("above")]);
    target.querySelector<HTMLButtonElement>('[aria-label="蓝色"]')!.click();
    const coloured = (editor.getJSON() as JsonNode).content?.[1]?.content?.[0];
    expect(coloured?.text).toBe("colour");
    expect(coloured?.marks?.[0]?.attrs?.["color"]).toBe("#a8c7fa");
  });

  it("the link picker's place follows edits above it, and the picker closes when it is deleted", async () => {
    const directory = [{ id: "t", title: "Target", summary: "" }];
    const { api, target } = mountEditor({ a: doc(p("")) }, { directory });
    const editor = editorOf(target);
    editor.view.hasFocus = () => true;
    editor.view.coordsAtPos = () => ({ left: 0, right: 0, top: 0, bottom: 0 });
    const openPicker = () => {
      editor.commands.insertContent("/link");
      flushSync();
      editor.view.dom.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true }));
      flushSync();
      return target.querySelector(".note-link-picker");
    };
    expect(openPicker()).not.toBeNull();
    api.insertDropped({ pageId: "a", position: 0 }, [p("above")]);
    flushSync();
    // A pending link target keeps the slash menu shut.
    expect(target.querySelector('[aria-label="插入内容"]')).toBeNull();
    target.querySelector<HTMLButtonElement>(".note-link-row")!.click();
    await vi.waitFor(() => {
      const types = (editor.getJSON() as JsonNode).content!.map((n) => n.type);
      expect(types.slice(0, 2)).toEqual(["paragraph", "noteLink"]);
    });
    expect(target.textContent).not.toContain("插入位置已改变");
    editor.commands.setTextSelection(editor.state.doc.content.size - 1);
    expect(openPicker()).not.toBeNull();
    const { from } = editor.state.selection;
    editor.view.dispatch(editor.state.tr.delete(from - 5, from));
    flushSync();
    expect(target.querySelector(".note-link-picker")).toBeNull();
  });

  it("an open block menu follows its block through edits above it", () => {
    const { api, target } = mountEditor({ a: doc(p("keep"), p("remove me")) });
    const editor = editorOf(target);
    editor.commands.setTextSelection(8);
    editor.view.dom.dispatchEvent(
      new KeyboardEvent("keydown", { key: ".", ctrlKey: true, shiftKey: true, bubbles: true }),
    );
    flushSync();
    api.insertDropped({ pageId: "a", position: 0 }, [p("new")]);
    flushSync();
    const menu = target.querySelector('[role="menu"][aria-label="内容块操作"]')!;
    menu.querySelector<HTMLButtonElement>("button")!.click();
    const left = (editor.getJSON() as JsonNode).content!.map((n) => n.content?.[0]?.text ?? "");
    expect(left).toEqual(["new", "keep"]);
  });

  it("keeps blocks appended by separate calls together, before the trailing paragraph", () => {
    const { api, reported } = mountEditor({ a: doc(p("list")) });
    const rule = { type: "horizontalRule" };
    api.appendBlocks("a", [rule]);
    api.appendBlocks("a", [rule]);
    const types = reported.at(-1)?.[1].content?.map((node) => node.type);
    expect(types).toEqual(["paragraph", "horizontalRule", "horizontalRule", "paragraph"]);
    api.appendBlocks("a", [p("after")]);
    expect(reported.at(-1)?.[1].content?.at(-1)?.content?.[0]?.text).toBe("after");
  });

  it("passes an Escape it does not use to the island", () => {
    const { api, onescape } = mountEditor({ a: doc(p("x")) });
    const event = new KeyboardEvent("keydown", { key: "Escape" });
    expect(api.consumeEscape(event)).toBe(false);
    expect(onescape).toHaveBeenCalledWith(event);
    expect(api.canSwitch()).toBe(true);
  });

  it("leaves Enter to the text when a slash in it matches no item", () => {
    const { target } = mountEditor({ a: doc(p("")) });
    const editable = target.querySelector<HTMLElement>(".note-editor")!;
    const editor = (editable as unknown as { editor: import("@tiptap/core").Editor }).editor;
    // The test document gives no element the focus; the editor is treated as focused.
    editor.view.hasFocus = () => true;
    editor.view.coordsAtPos = () => ({ left: 0, right: 0, top: 0, bottom: 0 });
    editor.commands.insertContent("1/2");
    flushSync();
    expect(target.textContent).toContain("没有匹配的内容类型");
    editable.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true }));
    expect(editor.getJSON().content?.filter((n) => n.type === "paragraph")).toHaveLength(2);
  });
});

describe("file cards", () => {
  it("a dropped card already on the shown page is left out, and the card there flashes", () => {
    const ref = "a".repeat(64);
    const card = { type: "file", attrs: { refId: ref } };
    const { api, target } = mountEditor({ a: doc(p("x"), card), b: doc(card) });
    const flashed: Element[] = [];
    const { animate, scrollIntoView } = Element.prototype;
    Element.prototype.animate = function (this: Element) {
      flashed.push(this);
      return {} as Animation;
    };
    Element.prototype.scrollIntoView = () => {};
    try {
      expect(api.insertDropped({ pageId: "a", position: null }, [card, p("y")])).toEqual([ref]);
      expect(target.querySelectorAll(".file-card")).toHaveLength(1);
      expect(flashed.map((el) => el.getAttribute("data-file-ref"))).toEqual([ref]);
      expect(api.insertDropped({ pageId: "b", position: null }, [card])).toEqual([ref]);
      expect(flashed).toHaveLength(1);
    } finally {
      Object.assign(Element.prototype, { animate, scrollIntoView });
    }
  });

  it("select with the primary modifier and leave together in one undo step", async () => {
    const ref = (c: string) => c.repeat(64);
    const card = (c: string) => ({ type: "file", attrs: { refId: ref(c) } });
    const { target } = mountEditor({ a: doc(p("x"), card("a"), card("b"), card("c")) });
    const cards = [...target.querySelectorAll<HTMLElement>(".file-card")];
    expect(cards).toHaveLength(3);
    const press = (el: HTMLElement, ctrlKey: boolean) =>
      el.dispatchEvent(new MouseEvent("pointerdown", { bubbles: true, button: 0, ctrlKey }));
    press(cards[0]!, false);
    press(cards[2]!, true);
    await Promise.resolve();
    const selected = () =>
      cards.map((c) => c.parentElement?.dataset["fileSelected"] ?? c.dataset["fileSelected"]);
    expect(selected()).toEqual(["true", "false", "true"]);
    cards[0]!.dispatchEvent(new KeyboardEvent("keydown", { key: "Delete", bubbles: true }));
    const left = [...target.querySelectorAll<HTMLElement>(".file-card")].map(
      (c) => c.dataset["fileRef"],
    );
    expect(left).toEqual([ref("b")]);
  });
});
