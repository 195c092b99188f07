// How the read-only renderer reads a stored document: heading levels, list starts and the style
// of a text's marks. Pure.
import type { JsonMark, JsonNode } from "../editor/json";

const INKS: Record<string, string> = {
  "#a8c7fa": "var(--ink-blue, #2861a8)",
  "#a8dab5": "var(--ink-green, #286b46)",
  "#fdd663": "var(--ink-yellow, #856215)",
  "#f6aea9": "var(--ink-red, #a33d4d)",
};

// A number from an attribute, or the fallback when it is missing, not a number or 0.
function numberAttr(node: JsonNode, key: string, fallback: number): number {
  const value = Number(node.attrs?.[key]);
  return Number.isFinite(value) && value !== 0 ? value : fallback;
}

export function headingLevel(node: JsonNode): number {
  return Math.min(6, Math.max(1, Math.trunc(numberAttr(node, "level", 2))));
}

export function listStart(node: JsonNode): number {
  return Math.trunc(numberAttr(node, "start", 1));
}

// A width or height that is a number other than 0, else nothing.
export function dimension(node: JsonNode, key: string): number | undefined {
  const value = node.attrs?.[key];
  return typeof value === "number" && Number.isFinite(value) && value !== 0 ? value : undefined;
}

export function inkFor(color: string): string {
  return INKS[color.toLowerCase()] ?? color;
}

export interface TextStyle {
  fontWeight: string;
  fontStyle: string;
  textDecoration: string;
  color: string;
}

export function markStyle(marks: JsonMark[] | undefined): TextStyle {
  const has = (type: string) => marks?.some((mark) => mark.type === type) ?? false;
  const decorations = [has("underline") && "underline", has("strike") && "line-through"];
  const color = marks?.find((mark) => mark.type === "textStyle")?.attrs?.["color"];
  return {
    fontWeight: has("bold") ? "600" : "inherit",
    fontStyle: has("italic") ? "italic" : "normal",
    textDecoration: decorations.filter(Boolean).join(" ") || "none",
    color: typeof color === "string" && color ? inkFor(color) : "inherit",
  };
}

export function stringAttr(node: JsonNode, key: string): string {
  const value = node.attrs?.[key];
  return typeof value === "string" ? value : "";
}
