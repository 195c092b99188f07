// The editor's own keys: the menu's arrows and Enter, Ctrl+Shift+/ for the insert menu,
// Ctrl+Shift+. for the block menu, Ctrl+Enter to open the link under the cursor (a hard break
// elsewhere) and the Escape chain. Keys pressed while an input method composes are left alone.
import type { Editor } from "@tiptap/core";
import { isPrimaryShortcut } from "../shared/keyboard";
import { topBlockAt } from "./blocks";
import { linkAtCursor } from "./link-open";

export interface KeyTargets {
  menuOpen(): boolean;
  moveHighlight(step: 1 | -1): void;
  chooseHighlighted(): void;
  openInsertMenu(pos: number): void;
  openBlockMenu(pos: number): void;
  openLink(href: string): void;
  escape(event: KeyboardEvent): boolean;
}

export function editorKeyDown(editor: Editor, event: KeyboardEvent, to: KeyTargets): boolean {
  if (to.menuOpen()) {
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      to.moveHighlight(event.key === "ArrowDown" ? 1 : -1);
      return true;
    }
    if (event.key === "Enter") {
      to.chooseHighlighted();
      return true;
    }
  }
  const primary = isPrimaryShortcut(event);
  const block = () => topBlockAt(editor.view, editor.state.selection.from);
  if (primary && event.shiftKey && (event.key === "/" || event.key === "?")) {
    const pos = block();
    if (pos !== null) to.openInsertMenu(pos);
    return true;
  }
  if (primary && event.shiftKey && (event.key === "." || event.key === ">")) {
    const pos = block();
    if (pos !== null) to.openBlockMenu(pos);
    return true;
  }
  if (primary && !event.shiftKey && event.key === "Enter") {
    const href = linkAtCursor(editor);
    if (href === null) return editor.commands.setHardBreak();
    to.openLink(href);
    return true;
  }
  if (event.key === "Escape") return to.escape(event);
  return false;
}
