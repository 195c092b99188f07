// The format bubble's actions: marks toggled as their own undo step (a mixed selection becomes
// all marked), and palette colours applied to the selection the palette opened with.
import type { Editor } from "@tiptap/core";
import { closeHistory } from "@tiptap/pm/history";
import { NodeSelection } from "@tiptap/pm/state";
import { markState, type MarkState } from "./blocks";

export type Range = { from: number; to: number };

export function toggleMark(editor: Editor, name: string, state: MarkState | undefined): void {
  editor.view.dispatch(closeHistory(editor.state.tr));
  const chain = editor.chain().focus();
  const all = state === "mixed";
  const commands: Record<string, () => boolean> = {
    bold: () => (all ? chain.setBold() : chain.toggleBold()).run(),
    italic: () => (all ? chain.setItalic() : chain.toggleItalic()).run(),
    underline: () => (all ? chain.setUnderline() : chain.toggleUnderline()).run(),
    strike: () => (all ? chain.setStrike() : chain.toggleStrike()).run(),
  };
  commands[name]?.();
}

export function applyColour(editor: Editor, colour: string | null, selection: Range | null): void {
  editor.view.dispatch(closeHistory(editor.state.tr));
  const chain = editor.chain().focus();
  if (selection) chain.setTextSelection(selection);
  if (colour) chain.setColor(colour).run();
  else chain.unsetColor().run();
}

export function markStates(editor: Editor): Record<string, MarkState> {
  const states: Record<string, MarkState> = {};
  for (const name of ["bold", "italic", "underline", "strike"])
    states[name] = markState(editor, name);
  return states;
}

// The selection asks for the bubble: text is selected and the editor or the bubble has focus.
export function bubbleWanted(editor: Editor, bubble: HTMLElement | undefined): boolean {
  const { selection, doc } = editor.state;
  if (selection.empty || selection instanceof NodeSelection) return false;
  if (doc.textBetween(selection.from, selection.to, " ").trim() === "") return false;
  return editor.view.hasFocus() || !!bubble?.contains(document.activeElement);
}
