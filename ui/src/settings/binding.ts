// Binding texts recorded from key presses: modifiers in the order Ctrl, Alt, Shift, Super, then
// the key's code, joined by "+". A press without a modifier, or of another key, gives none.
type Press = Pick<KeyboardEvent, "code" | "ctrlKey" | "altKey" | "shiftKey" | "metaKey">;

const NAMED = new Set([
  "NumpadAdd",
  "NumpadSubtract",
  "NumpadMultiply",
  "NumpadDivide",
  "NumpadDecimal",
  "NumpadEnter",
  "NumpadEqual",
  "Space",
  "Tab",
  "Enter",
  "Backspace",
  "Delete",
  "Insert",
  "Home",
  "End",
  "PageUp",
  "PageDown",
  "ArrowUp",
  "ArrowDown",
  "ArrowLeft",
  "ArrowRight",
  "Backquote",
  "Backslash",
  "BracketLeft",
  "BracketRight",
  "Comma",
  "Equal",
  "Minus",
  "Period",
  "Quote",
  "Semicolon",
  "Slash",
  "Pause",
  "PrintScreen",
  "ScrollLock",
  "CapsLock",
  "NumLock",
]);

export function acceptedKey(code: string): boolean {
  if (/^Key[A-Z]$/.test(code) || /^Digit[0-9]$/.test(code) || /^Numpad[0-9]$/.test(code)) {
    return true;
  }
  const f = /^F([0-9]{1,2})$/.exec(code);
  if (f) return Number(f[1]) >= 1 && Number(f[1]) <= 24;
  return NAMED.has(code);
}

export function heldModifiers(press: Omit<Press, "code">): string[] {
  const held: string[] = [];
  if (press.ctrlKey) held.push("Ctrl");
  if (press.altKey) held.push("Alt");
  if (press.shiftKey) held.push("Shift");
  if (press.metaKey) held.push("Super");
  return held;
}

export function bindingText(press: Press): string | null {
  const held = heldModifiers(press);
  if (held.length === 0 || !acceptedKey(press.code)) return null;
  return [...held, press.code].join("+");
}

// The host's text form of a combination it saw ("shift+", "control+", "alt+", "super+", then
// the code) as a binding text; a key the page can't name keeps the host's text.
export function hostBinding(text: string): string {
  const parts = text.split("+");
  const code = parts.pop() ?? "";
  const has = (name: string) => parts.some((part) => part.toLowerCase() === name);
  const press = {
    code,
    ctrlKey: has("control") || has("ctrl"),
    altKey: has("alt"),
    shiftKey: has("shift"),
    metaKey: has("super"),
  };
  return bindingText(press) ?? text;
}

const MODIFIER_KEYS = new Set(["Control", "Alt", "Shift", "Meta", "Super", "Hyper", "OS"]);

export const isModifierKey = (key: string) => MODIFIER_KEYS.has(key) || key === "AltGraph";
