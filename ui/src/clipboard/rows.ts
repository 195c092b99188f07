// The virtual list's arithmetic and what a row shows: pure functions of the listing.
import type { ClipEntry } from "./records";

export const ROW_HEIGHT = 34;
export const LIST_PADDING = 6;
const OVERSCAN = 4;

// The indexes of the rows in the page: the visible ones with a margin, plus the focused row.
export function rowWindow(count: number, scrollTop: number, height: number, focus: number) {
  const first = Math.max(0, Math.floor(scrollTop / ROW_HEIGHT) - OVERSCAN);
  const end = Math.min(count, Math.ceil((scrollTop + height) / ROW_HEIGHT) + OVERSCAN);
  const rows: number[] = [];
  if (focus >= 0 && focus < first) rows.push(focus);
  for (let i = first; i < end; i += 1) rows.push(i);
  if (focus >= end && focus < count) rows.push(focus);
  return rows;
}

// The scroll position that brings row `index` into view; unchanged when it is already there.
export function scrollFor(index: number, scrollTop: number, height: number): number {
  const top = index * ROW_HEIGHT + LIST_PADDING;
  if (top < scrollTop) return top;
  if (top + ROW_HEIGHT > scrollTop + height) return top + ROW_HEIGHT - height;
  return scrollTop;
}

export function isWebLink(text: string): boolean {
  const trimmed = text.trim();
  return /^https?:\/\//i.test(trimmed) && !/\s/.test(trimmed);
}

export function rowSymbol(entry: ClipEntry): "folder" | "link" | "document" {
  if (entry.kind === "files") return "folder";
  return isWebLink(entry.text) ? "link" : "document";
}

export function rowText(entry: ClipEntry): string {
  if (entry.text !== "") return entry.text;
  if (entry.dimensions) return `截图 · ${entry.dimensions.join(" × ")}`;
  return "富文本";
}
