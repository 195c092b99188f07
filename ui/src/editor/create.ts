// Builds the note editor with the component's extensions and settings: search highlight, the
// note schema, block identity when documents are identified, the clipboard rules and the format
// bubble. The handlers are the component's.
import { Editor } from "@tiptap/core";
import BubbleMenu from "@tiptap/extension-bubble-menu";
import type { Transaction } from "@tiptap/pm/state";
import type { CompositionGuard } from "../shared/input";
import { formatShortcut } from "../shared/keyboard";
import { editorExtensions } from "./extensions";
import { FileSelection } from "./file-selection";
import { BlockIdentity } from "./identity";
import { documentLimits } from "./limits";
import type { JsonNode } from "./json";
import { contentPermission } from "./note-link-insert";
import { NoteClipboard } from "./paste";
import { SearchHighlight } from "./search";

export interface NoteEditorSetup {
  element: HTMLElement;
  content: JsonNode;
  identified: boolean;
  bubble: HTMLElement | null;
  scroll: HTMLElement;
  guard: CompositionGuard;
  shouldShowBubble: () => boolean;
  onkeydown: (event: KeyboardEvent) => boolean;
  onpress: () => void;
  onclick: (event: MouseEvent) => void;
  onpaste: (event: ClipboardEvent) => boolean;
  ontransaction: (tr: Transaction) => void;
  // True while the page must not change (a linked page is being created).
  frozen: () => boolean;
  // A change was refused because the page would pass one of the store's limits.
  onrefused: (message: string) => void;
  onfocus: () => void;
}

export function editorDescription(): string {
  const click = `${formatShortcut("Mod")}+点击`;
  return `${click}链接打开；光标位于链接内时 ${formatShortcut("Mod+Enter")} 打开`;
}

export function createNoteEditor(setup: NoteEditorSetup): Editor {
  const { guard, scroll } = setup;
  return new Editor({
    element: setup.element,
    extensions: [
      SearchHighlight,
      contentPermission(setup.frozen),
      documentLimits(setup.onrefused),
      ...editorExtensions(),
      ...(setup.identified ? [BlockIdentity] : []),
      NoteClipboard,
      FileSelection,
      BubbleMenu.configure({
        element: setup.bubble,
        shouldShow: () => setup.shouldShowBubble(),
        // Placed in window coordinates, as its style sheet positions it.
        options: {
          strategy: "fixed",
          placement: "top",
          offset: 8,
          flip: { padding: 4, boundary: scroll },
          shift: { padding: 4, boundary: scroll },
        },
      }),
    ],
    content: setup.content,
    editorProps: {
      attributes: {
        class: "note-editor",
        role: "textbox",
        "aria-label": "混排便笺正文",
        "aria-multiline": "true",
        "aria-description": editorDescription(),
        spellcheck: "false",
      },
      handleKeyDown: (_view, event) => setup.onkeydown(event),
      handleDOMEvents: {
        compositionstart: () => (guard.start(), false),
        compositionend: () => (guard.end(), false),
        mousedown: (_view, event) => {
          // Middle clicks on links are swallowed.
          if (event.button === 1 && (event.target as HTMLElement).closest("a")) {
            event.preventDefault();
            return true;
          }
          setup.onpress();
          return false;
        },
      },
      handlePaste: (_view, event) => setup.onpaste(event),
      handleClick: (_view, _pos, event) => {
        setup.onclick(event);
        return false;
      },
    },
    onTransaction: ({ transaction }) => setup.ontransaction(transaction),
    onFocus: () => setup.onfocus(),
  });
}
