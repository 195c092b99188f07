// Which action a key press asks of the clipboard window. Pure: the view applies the answer.
import { isPrimaryShortcut } from "../shared/keyboard";
import type { ClipMode } from "./records";

export type KeyAction =
  | { kind: "escape" }
  | { kind: "use"; mode: ClipMode }
  | { kind: "row"; index: number }
  | { kind: "preview" }
  | { kind: "all" }
  | { kind: "move"; step: number; extend: boolean; add: boolean }
  | { kind: "edge"; last: boolean; extend: boolean; add: boolean }
  | { kind: "type" }
  | { kind: "swallow" }
  | null;

export interface KeyContext {
  busy: boolean;
  queryEmpty: boolean;
  focused: boolean; // an entry is focused
  inSearch: boolean;
  onButton: boolean;
  composing: boolean;
  sinceComposition: number; // ms since the last composition ended
  // This view saw the key go down and not yet come up. A press whose release went to another
  // window (the paste hides this one at once) leaves the web view calling the key's next press
  // a repeat; only a key held here repeats.
  held: boolean;
}

const COMPOSITION_GRACE_MS = 80;

export function keyAction(event: KeyboardEvent, c: KeyContext): KeyAction {
  if (c.composing || event.isComposing || event.keyCode === 229) return null;
  if (c.onButton && (event.key === "Enter" || event.key === " ")) return null;
  const settling = c.sinceComposition < COMPOSITION_GRACE_MS;
  const mod = isPrimaryShortcut(event);
  if (event.key === "Escape") return settling ? null : { kind: "escape" };
  if (c.busy) return { kind: "swallow" };
  const once = !(event.repeat && c.held) && !event.altKey;
  if (event.key === "Enter" && !event.ctrlKey && !event.metaKey) {
    if (settling || !once) return null;
    return { kind: "use", mode: event.shiftKey ? "plain" : "paste" };
  }
  if (mod && !event.shiftKey && event.code === "KeyC")
    return once ? { kind: "use", mode: "copy" } : null;
  const digit = /^(?:Digit|Numpad)(\d)$/.exec(event.code);
  if (mod && !event.shiftKey && digit) {
    if (settling || !once) return null;
    const n = Number(digit[1]);
    return { kind: "row", index: n === 0 ? 9 : n - 1 };
  }
  if (event.key === "F4" || (event.altKey && event.key === "ArrowRight"))
    return c.focused ? { kind: "preview" } : null;
  if (mod && event.code === "KeyA" && c.queryEmpty) return { kind: "all" };
  const extend = event.shiftKey;
  const add = mod && event.shiftKey;
  if (event.key === "ArrowDown" || event.key === "ArrowUp")
    return { kind: "move", step: event.key === "ArrowDown" ? 1 : -1, extend, add };
  if ((event.key === "Home" || event.key === "End") && c.queryEmpty)
    return { kind: "edge", last: event.key === "End", extend, add };
  const plain = !event.ctrlKey && !event.altKey && !event.metaKey;
  if (!c.inSearch && plain && event.key.length === 1) return { kind: "type" };
  return null;
}
