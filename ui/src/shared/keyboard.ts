// Primary-modifier tests and the platform's names for keys and shortcuts. macOS shows glyphs;
// Windows and Linux show words, with Ctrl for the primary modifier and Win or Super for the
// logo key.
import { platform as currentPlatform, type Platform } from "./platform";

const common: Record<string, string> = {
  mod: "Ctrl",
  control: "Ctrl",
  ctrl: "Ctrl",
  alt: "Alt",
  shift: "Shift",
  super: "Win",
  meta: "Win",
  space: "Space",
  esc: "Esc",
  escape: "Esc",
  arrowup: "↑",
  arrowdown: "↓",
  arrowleft: "←",
  arrowright: "→",
  backquote: "`",
  backslash: "\\",
  bracketleft: "[",
  bracketright: "]",
  comma: ",",
  equal: "=",
  period: ".",
  quote: "'",
  semicolon: ";",
  slash: "/",
  minus: "−",
  numpadadd: "Num +",
  numpadsubtract: "Num −",
  numpadmultiply: "Num ×",
  numpaddivide: "Num /",
  numpaddecimal: "Num .",
  numpadequal: "Num =",
  numpadenter: "Num Enter",
};

const macOnly: Record<string, string> = {
  mod: "⌘",
  control: "⌃",
  ctrl: "⌃",
  alt: "⌥",
  shift: "⇧",
  super: "⌘",
  meta: "⌘",
  numpadenter: "⌤",
  enter: "↩",
  esc: "⎋",
  escape: "⎋",
  tab: "⇥",
  backspace: "⌫",
  delete: "⌦",
  home: "↖",
  end: "↘",
  pageup: "⇞",
  pagedown: "⇟",
};

const labelTables: Record<Platform, Record<string, string>> = {
  macos: { ...common, ...macOnly },
  windows: common,
  linux: { ...common, super: "Super", meta: "Super" },
};

const MAC_MODIFIER_ORDER = ["⌃", "⌥", "⇧", "⌘"];
const MAC_ALIASES: Record<string, string> = {
  mod: "Cmd Command",
  alt: "Alt Option",
  ctrl: "Ctrl Control",
  enter: "Enter Return",
};
const SHORTCUT_IN_TEXT = /\b(?:(?:ctrl|control|alt|shift|super|meta)\+)+\w+\b/giu;

const prompts: Record<Platform, string> = {
  macos: "请按下含 ⌃、⌥、⇧ 或 ⌘ 的组合键",
  windows: "请按下含 Ctrl、Alt、Shift 或 Win 的组合键",
  linux: "请按下含 Ctrl、Alt、Shift 或 Super 的组合键",
};

type ModifierEvent = Pick<KeyboardEvent, "ctrlKey" | "metaKey" | "altKey" | "shiftKey">;

export function keyboardFor(p: Platform) {
  const mac = p === "macos";
  const table = labelTables[p];

  const keyLabel = (token: string): string => {
    const entry = table[token.toLowerCase()];
    if (entry !== undefined) return entry;
    let match = /^Key([a-z])$/i.exec(token);
    if (match) return (match[1] ?? "").toUpperCase();
    match = /^Digit(\d)$/i.exec(token);
    if (match) return match[1] ?? "";
    match = /^Numpad(\d)$/i.exec(token);
    if (match) return `Num ${match[1]}`;
    return token;
  };

  const shortcutParts = (accelerator: string | null | undefined): string[] => {
    if (!accelerator) return [];
    const labels = accelerator.split("+").map(keyLabel);
    if (!mac) return labels;
    const modifiers = MAC_MODIFIER_ORDER.filter((glyph) => labels.includes(glyph));
    return [...modifiers, ...labels.filter((label) => !MAC_MODIFIER_ORDER.includes(label))];
  };

  const formatShortcut = (accelerator: string | null | undefined, separator = "+"): string =>
    shortcutParts(accelerator).join(mac ? "" : separator);

  const isPrimaryShortcut = (event: ModifierEvent): boolean =>
    mac ? event.metaKey && !event.ctrlKey : event.ctrlKey && !event.metaKey;

  return {
    keyLabel,
    shortcutParts,
    formatShortcut,
    isPrimaryShortcut,
    platformShortcutText: (text: string): string =>
      mac ? text.replace(SHORTCUT_IN_TEXT, (found) => formatShortcut(found)) : text,
    shortcutKeywords: (text: string): string =>
      text
        .split(" ")
        .map((word) =>
          mac ? `${keyLabel(word)} ${MAC_ALIASES[word.toLowerCase()] ?? word}` : keyLabel(word),
        )
        .join(" "),
    recordingPrompt: prompts[p],
    isFindShortcut: (event: KeyboardEvent): boolean =>
      isPrimaryShortcut(event) &&
      event.key.toLowerCase() === "f" &&
      (!mac || (!event.shiftKey && !event.altKey && !event.repeat)),
  };
}

const current = keyboardFor(currentPlatform);
export const {
  keyLabel,
  shortcutParts,
  formatShortcut,
  isPrimaryShortcut,
  platformShortcutText,
  shortcutKeywords,
  recordingPrompt,
  isFindShortcut,
} = current;
