// Block operations of the block rail: which top-level block is under the pointer, the block
// menu's conversions and deletion, and the insert menu's new blocks after a block.
import type { Editor } from "@tiptap/core";
import { closeHistory } from "@tiptap/pm/history";
import { Fragment, type Node as PmNode, type Schema } from "@tiptap/pm/model";
import type { EditorState } from "@tiptap/pm/state";
import type { EditorView } from "@tiptap/pm/view";
import type { ItemId } from "./slash";

export type ConvertTarget = "paragraph" | "taskList" | "heading" | "bulletList" | "orderedList";

export const CONVERT_ITEMS: { id: ConvertTarget; label: string; icon: string }[] = [
  { id: "paragraph", label: "文字", icon: "text" },
  { id: "taskList", label: "待办", icon: "task" },
  { id: "heading", label: "正文小标题", icon: "heading" },
  { id: "bulletList", label: "无序列表", icon: "bullet-list" },
  { id: "orderedList", label: "有序列表", icon: "ordered-list" },
];

const LISTS = new Set(["taskList", "bulletList", "orderedList"]);

// The position of the top-level block that holds `pos`.
export function topBlockAt(view: EditorView, pos: number): number | null {
  const $pos = view.state.doc.resolve(Math.min(pos, view.state.doc.content.size));
  if ($pos.depth === 0) {
    const after = $pos.nodeAfter;
    return after ? $pos.pos : null;
  }
  return $pos.before(1);
}

export function isConvertible(node: PmNode): boolean {
  const name = node.type.name;
  if (name === "paragraph" || name === "heading") return true;
  if (!LISTS.has(name)) return false;
  let simple = true;
  node.forEach((item) => {
    if (item.childCount !== 1 || item.firstChild?.type.name !== "paragraph") simple = false;
  });
  return simple;
}

function paragraphsOf(node: PmNode): { paragraph: PmNode; checked: boolean }[] {
  if (!LISTS.has(node.type.name)) return [{ paragraph: node, checked: false }];
  const out: { paragraph: PmNode; checked: boolean }[] = [];
  node.forEach((item) =>
    out.push({ paragraph: item.firstChild!, checked: !!item.attrs["checked"] }),
  );
  return out;
}

export function convertedBlocks(schema: Schema, node: PmNode, target: ConvertTarget): PmNode[] {
  const keepState = node.type.name === "taskList" && target === "taskList";
  const parts = paragraphsOf(node);
  const inline = (paragraph: PmNode) => paragraph.content;
  if (target === "paragraph")
    return parts.map(({ paragraph }) => schema.nodes["paragraph"]!.create(null, inline(paragraph)));
  if (target === "heading") {
    return parts.map(({ paragraph }) =>
      schema.nodes["heading"]!.create({ level: 2 }, inline(paragraph)),
    );
  }
  const itemType = schema.nodes[target === "taskList" ? "taskItem" : "listItem"]!;
  const items = parts.map(({ paragraph, checked }) =>
    itemType.create(
      target === "taskList" ? { checked: keepState && checked } : null,
      schema.nodes["paragraph"]!.create(null, inline(paragraph)),
    ),
  );
  return [schema.nodes[target]!.create(null, items)];
}

export function convertBlock(editor: Editor, pos: number, target: ConvertTarget): boolean {
  const node = editor.state.doc.nodeAt(pos);
  if (!node || !isConvertible(node)) return false;
  const blocks = convertedBlocks(editor.schema, node, target);
  const tr = closeHistory(editor.state.tr);
  editor.view.dispatch(tr.replaceWith(pos, pos + node.nodeSize, Fragment.from(blocks)));
  return true;
}

export function deleteBlock(editor: Editor, pos: number): void {
  const node = editor.state.doc.nodeAt(pos);
  if (node) editor.view.dispatch(closeHistory(editor.state.tr).delete(pos, pos + node.nodeSize));
}

// The insert menu's block for an item, inserted right after the block at `pos`.
export function insertAfter(editor: Editor, pos: number, id: ItemId): boolean {
  const node = editor.state.doc.nodeAt(pos);
  if (!node) return false;
  const s = editor.schema;
  const empty = () => s.nodes["paragraph"]!.create();
  const blocks: Partial<Record<ItemId, () => PmNode>> = {
    paragraph: empty,
    heading: () => s.nodes["heading"]!.create({ level: 2 }),
    taskList: () =>
      s.nodes["taskList"]!.create(null, s.nodes["taskItem"]!.create({ checked: false }, empty())),
    bulletList: () =>
      s.nodes["bulletList"]!.create(null, s.nodes["listItem"]!.create(null, empty())),
    orderedList: () =>
      s.nodes["orderedList"]!.create(null, s.nodes["listItem"]!.create(null, empty())),
    horizontalRule: () => s.nodes["horizontalRule"]!.create(),
  };
  const make = blocks[id];
  if (!make) return false;
  const at = pos + node.nodeSize;
  editor.view.dispatch(closeHistory(editor.state.tr).insert(at, make()));
  const inside = id === "horizontalRule" ? 0 : id === "paragraph" || id === "heading" ? 1 : 3;
  if (inside)
    editor
      .chain()
      .focus()
      .setTextSelection(at + inside)
      .run();
  return true;
}

// Whether every, some or none of the selected text carries the mark.
export type MarkState = "on" | "off" | "mixed";

export function markState(editor: Editor, name: string): MarkState {
  const { from, to, empty } = editor.state.selection;
  const type = editor.schema.marks[name];
  if (!type) return "off";
  if (empty)
    return type.isInSet(editor.state.storedMarks ?? editor.state.selection.$from.marks())
      ? "on"
      : "off";
  let marked = 0;
  let total = 0;
  editor.state.doc.nodesBetween(from, to, (node, pos) => {
    if (!node.isText) return;
    const length = Math.min(to, pos + node.nodeSize) - Math.max(from, pos);
    total += length;
    if (type.isInSet(node.marks)) marked += length;
  });
  if (marked === 0) return "off";
  return marked === total ? "on" : "mixed";
}

// The position after the block at `pos`, or the document's end.
export function blockEnd(state: EditorState, pos: number | null): number {
  if (pos === null) return state.doc.content.size;
  return pos + (state.doc.nodeAt(pos)?.nodeSize ?? 0);
}
