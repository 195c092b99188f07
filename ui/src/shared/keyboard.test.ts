import { describe, expect, it } from "vitest";
import { keyboardFor } from "./keyboard";

const mac = keyboardFor("macos");
const windows = keyboardFor("windows");
const linux = keyboardFor("linux");

const key = (init: KeyboardEventInit) => new KeyboardEvent("keydown", init);

describe("key labels", () => {
  it.each([
    ["Minus", "−", "−", "−"],
    ["Numpad7", "Num 7", "Num 7", "Num 7"],
    ["F13", "F13", "F13", "F13"],
    ["Enter", "↩", "Enter", "Enter"],
    ["keyq", "Q", "Q", "Q"],
    ["Digit4", "4", "4", "4"],
    ["NumpadEnter", "⌤", "Num Enter", "Num Enter"],
    ["Meta", "⌘", "Win", "Super"],
    ["Mod", "⌘", "Ctrl", "Ctrl"],
    ["Escape", "⎋", "Esc", "Esc"],
  ])("%s", (token, onMac, onWindows, onLinux) => {
    expect([mac.keyLabel(token), windows.keyLabel(token), linux.keyLabel(token)]).toEqual([
      onMac,
      onWindows,
      onLinux,
    ]);
  });
});

describe("shortcuts", () => {
  it("orders modifier glyphs on macOS and keeps the given order elsewhere", () => {
    expect(mac.shortcutParts("Shift+Super+KeyK")).toEqual(["⇧", "⌘", "K"]);
    expect(mac.formatShortcut("Shift+Super+KeyK")).toBe("⇧⌘K");
    expect(mac.formatShortcut("Super+Ctrl+Alt+Mod+Space")).toBe("⌃⌥⌘Space");
    expect(windows.shortcutParts("Shift+Super+KeyK")).toEqual(["Shift", "Win", "K"]);
    expect(windows.formatShortcut("Shift+Super+KeyK")).toBe("Shift+Win+K");
    expect(linux.formatShortcut("Shift+Super+KeyK", " + ")).toBe("Shift + Super + K");
    expect(mac.formatShortcut("Ctrl+Backquote")).toBe("⌃`");
    expect(windows.formatShortcut("Ctrl+Backquote")).toBe("Ctrl+`");
    expect(windows.shortcutParts("")).toEqual([]);
  });

  it("rewrites shortcuts inside text on macOS only", () => {
    const text = "按 Ctrl+Alt+F9 展开，ctrl+shift+K 收起。";
    expect(mac.platformShortcutText(text)).toBe("按 ⌃⌥F9 展开，⌃⇧K 收起。");
    expect(linux.platformShortcutText(text)).toBe(text);
  });

  it("gives search keywords with aliases on macOS", () => {
    expect(mac.shortcutKeywords("Mod Enter K")).toBe("⌘ Cmd Command ↩ Enter Return K K");
    expect(windows.shortcutKeywords("Mod Enter K")).toBe("Ctrl Enter K");
  });

  it("names the logo key of each desktop in the recording prompt", () => {
    expect(mac.recordingPrompt).toBe("请按下含 ⌃、⌥、⇧ 或 ⌘ 的组合键");
    expect(windows.recordingPrompt).toBe("请按下含 Ctrl、Alt、Shift 或 Win 的组合键");
    expect(linux.recordingPrompt).toBe("请按下含 Ctrl、Alt、Shift 或 Super 的组合键");
  });
});

describe("modifier tests", () => {
  it("uses Command on macOS and Control elsewhere as the primary modifier", () => {
    expect(mac.isPrimaryShortcut(key({ metaKey: true }))).toBe(true);
    expect(mac.isPrimaryShortcut(key({ metaKey: true, ctrlKey: true }))).toBe(false);
    expect(linux.isPrimaryShortcut(key({ ctrlKey: true, shiftKey: true }))).toBe(true);
    expect(linux.isPrimaryShortcut(key({ ctrlKey: true, metaKey: true }))).toBe(false);
  });

  it("finds the find shortcut", () => {
    expect(mac.isFindShortcut(key({ key: "f", metaKey: true }))).toBe(true);
    expect(mac.isFindShortcut(key({ key: "F", metaKey: true, shiftKey: true }))).toBe(false);
    expect(mac.isFindShortcut(key({ key: "f", metaKey: true, repeat: true }))).toBe(false);
    expect(linux.isFindShortcut(key({ key: "F", ctrlKey: true, shiftKey: true }))).toBe(true);
    expect(linux.isFindShortcut(key({ key: "f", metaKey: true }))).toBe(false);
  });
});
