// The note schema: the extension list every editor of notes installs, in this order. The stored
// document is this editor's JSON; `BlockIdentity` and the view's own extensions come on top.
import type { AnyExtension } from "@tiptap/core";
import StarterKit from "@tiptap/starter-kit";
import { TaskItem, TaskList } from "@tiptap/extension-list";
import { Color, TextStyle } from "@tiptap/extension-text-style";
import { webLinkHref } from "./links";
import { FileNode } from "./nodes/file";
import { NoteImage } from "./nodes/image";
import { NoteLink } from "./nodes/note-link";

export const EMPTY_TASK_LABEL = "空待办";

export function editorExtensions(): AnyExtension[] {
  return [
    StarterKit.configure({
      blockquote: false,
      code: false,
      codeBlock: false,
      heading: { levels: [2] },
      link: {
        openOnClick: false,
        isAllowedUri: (url) => webLinkHref(url) !== null,
      },
      undoRedo: { depth: 100, newGroupDelay: 500 },
    }),
    FileNode,
    NoteLink,
    TaskList,
    TaskItem.configure({
      nested: false,
      a11y: { checkboxLabel: (node) => node.textContent || EMPTY_TASK_LABEL },
    }),
    TextStyle,
    Color.configure({ types: ["textStyle"] }),
    NoteImage,
  ];
}
