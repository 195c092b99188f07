// The slash menu's items, its query and the block changes it makes. Plain functions over the
// editor, used by the component; the component only shows them.
import type { Editor } from "@tiptap/core";
import { closeHistory } from "@tiptap/pm/history";
import type { EditorState } from "@tiptap/pm/state";
import { slashQuery } from "../shared/input";

export type ItemId =
  | "paragraph"
  | "taskList"
  | "file"
  | "image"
  | "heading"
  | "bulletList"
  | "orderedList"
  | "horizontalRule"
  | "page"
  | "link";

export interface SlashItem {
  id: ItemId;
  label: string;
  words: string;
  icon: string;
  identifiedOnly?: boolean;
}

export const NO_MATCH = "没有匹配的内容类型";

export const SLASH_ITEMS: readonly SlashItem[] = [
  { id: "paragraph", label: "文字", words: "text wenzi", icon: "text" },
  { id: "taskList", label: "待办", words: "todo daiban", icon: "task" },
  { id: "file", label: "文件", words: "file wenjian", icon: "file" },
  { id: "image", label: "图片", words: "image tupian", icon: "image" },
  { id: "heading", label: "正文小标题", words: "heading biaoti", icon: "heading" },
  { id: "bulletList", label: "无序列表", words: "bullet wuxu", icon: "bullet-list" },
  { id: "orderedList", label: "有序列表", words: "ordered youxu", icon: "ordered-list" },
  { id: "horizontalRule", label: "分隔线", words: "divider fenge", icon: "divider" },
  { id: "page", label: "新建便笺", words: "page", icon: "page", identifiedOnly: true },
  { id: "link", label: "链接到便笺", words: "link", icon: "pages", identifiedOnly: true },
];

export interface SlashText {
  from: number;
  to: number;
  query: string;
}

// The "/word" before the cursor in a paragraph, when the selection is empty.
export function slashText(state: EditorState): SlashText | null {
  const { selection } = state;
  if (!selection.empty) return null;
  const $pos = selection.$from;
  if ($pos.parent.type.name !== "paragraph") return null;
  const before = $pos.parent.textBetween(0, $pos.parentOffset, undefined, "\ufffc");
  const slash = before.lastIndexOf("/");
  if (slash < 0) return null;
  const query = slashQuery(before.slice(slash));
  if (query === null) return null;
  return { from: $pos.start() + slash, to: $pos.pos, query };
}

export function slashItems(query: string, identified: boolean): SlashItem[] {
  return SLASH_ITEMS.filter(
    (item) =>
      (identified || !item.identifiedOnly) &&
      `${item.label} ${item.words}`.toLowerCase().includes(query),
  );
}

// The block items: delete the slash text and change the paragraph, in one undo step of its
// own, so that undoing it gives the typed slash text back.
export function applyBlockItem(editor: Editor, range: { from: number; to: number }, id: ItemId) {
  editor.view.dispatch(closeHistory(editor.state.tr));
  const chain = editor.chain().focus().deleteRange(range);
  switch (id) {
    case "paragraph":
      return chain.setParagraph().run();
    case "heading":
      return chain.setHeading({ level: 2 }).run();
    case "taskList":
      return chain.toggleTaskList().run();
    case "bulletList":
      return chain.toggleBulletList().run();
    case "orderedList":
      return chain.toggleOrderedList().run();
    case "horizontalRule":
      return chain.setHorizontalRule().run();
    default:
      return false;
  }
}
