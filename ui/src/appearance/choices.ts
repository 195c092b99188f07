// The appearance page's rules: which style is highlighted, colour text, icon names and emoji.
import type { Appearance } from "../shared/appearance-record";
import type { LibraryEntry } from "../icons/library";

export type StyleId = "dark" | "light" | "glass" | "liquid";

export function highlightedStyle(value: Pick<Appearance, "theme" | "material">): StyleId {
  if (value.material === "glass" || value.material === "liquid") return value.material;
  return value.theme === "light" ? "light" : "dark";
}

export function styleChange(style: StyleId): Partial<Appearance> {
  if (style === "glass" || style === "liquid")
    return { material: style, theme: "dark", opacity: 0.9 };
  return { material: "black", theme: style };
}

export const HEX_ERROR = "请输入 3 位或 6 位 HEX 色值，例如 #5486DB。";

// Null for the automatic colour, a "#RRGGBB" text, or undefined when the text is no colour.
export function parseColour(text: string): string | null | undefined {
  let value = text.trim();
  if (value.startsWith("#")) value = value.slice(1);
  if (value === "") return null;
  if (/^[0-9a-f]{3}$/i.test(value)) {
    return `#${[...value]
      .map((c) => c + c)
      .join("")
      .toUpperCase()}`;
  }
  if (/^[0-9a-f]{6}$/i.test(value)) return `#${value.toUpperCase()}`;
  return undefined;
}

// A colour whose relative luminance asks for a dark backdrop.
export function isLightColour(hex: string | null): boolean {
  if (!hex || !/^#[0-9a-f]{6}$/i.test(hex)) return false;
  const [r, g, b] = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16) / 255);
  return 0.2126 * r! + 0.7152 * g! + 0.0722 * b! > 0.68;
}

const MAX_NAME_UNITS = 64;

// The first 64 UTF-16 units of the file name without its last extension; a character that
// the cut would split is dropped whole, so the name stays valid text.
export function defaultIconName(fileName: string): string {
  const dot = fileName.lastIndexOf(".");
  const base = dot > 0 ? fileName.slice(0, dot) : fileName;
  let name = "";
  for (const char of base) {
    if (name.length + char.length > MAX_NAME_UNITS) break;
    name += char;
  }
  return name || "我的图标";
}

const PICTOGRAPHIC = /\p{Extended_Pictographic}|\p{Regional_Indicator}|\u20E3/u;

// Exactly one grapheme that reads as an emoji.
export function singleEmoji(text: string): string | null {
  const trimmed = text.trim();
  if (!trimmed) return null;
  const segments = [...new Intl.Segmenter("zh-CN", { granularity: "grapheme" }).segment(trimmed)];
  if (segments.length !== 1 || !PICTOGRAPHIC.test(trimmed)) return null;
  return trimmed;
}

export function newEntry(name: string): LibraryEntry {
  return {
    id: "",
    name,
    assetId: null,
    emoji: null,
    columns: 1,
    delays: [100],
    scale: 1,
    x: 0,
    y: 0,
    tint: null,
    poster: 0,
    revision: 0,
  };
}

export function isCurrentIcon(entry: LibraryEntry, icon: Appearance["icon"]): boolean {
  return (
    (icon.kind === "library" && icon.value === entry.id) ||
    (icon.kind === "asset" && icon.value === entry.assetId) ||
    (icon.kind === "emoji" && icon.value === entry.emoji)
  );
}

// The library offers the icon's speed while the icon being edited, or the one in use, moves.
export function librarySpeedShown(
  working: LibraryEntry | null,
  entries: readonly LibraryEntry[],
  icon: Appearance["icon"],
): boolean {
  return (
    (working?.delays.length ?? 0) >= 2 ||
    (icon.kind === "library" &&
      entries.some((entry) => entry.id === icon.value && entry.delays.length >= 2))
  );
}

export const clampOffset = (value: number) => Math.min(0.75, Math.max(-0.75, value));
