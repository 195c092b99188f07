// The page conversions around storage: a loaded page drops image addresses, a page to save gets
// asset ids for images that still carry one, colours in the stored #rrggbb[aa] form and web
// links with the stored spelling of their scheme. The live editor document is never changed.
import { trackedInvoke } from "../bridge/invoke";
import { copyJson, walkJson, type JsonMark, type JsonNode } from "./json";
import { storedHref } from "./links";

export const FOREIGN_IMAGE = "Only local images may be saved";
export const IMAGE_UNAVAILABLE = "Image unavailable";
const HEX_COLOUR = /^#(?:[0-9a-f]{6}|[0-9a-f]{8})$/i;

export interface EditorPage {
  pageId: string;
  document: JsonNode;
  [key: string]: unknown;
}

// The colour as one painted pixel reads back: [r, g, b, a], or null when CSS refuses it.
export type ColourReader = (colour: string) => number[] | null;

export const canvasColour: ColourReader = (colour) => {
  if (typeof CSS === "undefined" || !CSS.supports("color", colour)) return null;
  const canvas = document.createElement("canvas");
  canvas.width = canvas.height = 1;
  const context = canvas.getContext("2d", { willReadFrequently: true });
  if (!context) return null;
  context.fillStyle = colour;
  context.fillRect(0, 0, 1, 1);
  return [...context.getImageData(0, 0, 1, 1).data];
};

const hex = (bytes: number[]) => bytes.map((b) => b.toString(16).padStart(2, "0")).join("");

function storedMark(mark: JsonMark, read: ColourReader): JsonMark | null {
  if (mark.type === "link" && typeof mark.attrs?.["href"] === "string") {
    return { ...mark, attrs: { ...mark.attrs, href: storedHref(mark.attrs["href"]) } };
  }
  if (mark.type !== "textStyle") return mark;
  const colour = mark.attrs?.["color"];
  if (typeof colour === "string" && HEX_COLOUR.test(colour)) return mark;
  if (typeof colour !== "string" || !colour || /var\(|currentcolor/i.test(colour)) return null;
  const rgba = read(colour);
  if (!rgba || rgba.length !== 4) return null;
  const bytes = rgba[3] === 255 ? rgba.slice(0, 3) : rgba;
  return { type: "textStyle", attrs: { color: `#${hex(bytes)}` } };
}

export async function normalizeDocument(
  document: JsonNode,
  image: (node: JsonNode) => void | Promise<void>,
  read: ColourReader = canvasColour,
): Promise<void> {
  const images: JsonNode[] = [];
  walkJson(document, (node) => {
    if (node.marks) {
      const marks = node.marks.map((mark) => storedMark(mark, read)).filter((m) => m !== null);
      if (marks.length > 0) node.marks = marks;
      else delete node.marks;
    }
    if (node.type === "image") images.push(node);
  });
  await Promise.all(images.map(image));
}

export async function pageForEditor<P extends EditorPage>(page: P, read?: ColourReader) {
  const copy = copyJson(page);
  await normalizeDocument(copy.document, (node) => void ((node.attrs ??= {})["src"] = null), read);
  return copy;
}

const imports = new Map<string, Promise<string>>();

function importAddress(address: string): Promise<string> {
  const known = imports.get(address);
  if (known) return known;
  const started = (async () => {
    let bytes: ArrayBuffer;
    try {
      const response = await fetch(address);
      if (!response.ok) throw new Error(IMAGE_UNAVAILABLE);
      bytes = await response.arrayBuffer();
    } catch {
      throw new Error(IMAGE_UNAVAILABLE);
    }
    return (await trackedInvoke("storage_import", bytes)).assetId;
  })();
  imports.set(address, started);
  // A failed import is forgotten, so that the next save tries again.
  started.catch(() => imports.delete(address));
  return started;
}

async function giveAsset(node: JsonNode): Promise<void> {
  const attrs = (node.attrs ??= {});
  if (typeof attrs["assetId"] !== "string") {
    const source = new URL(String(attrs["src"] ?? ""), location.href);
    if (source.origin !== location.origin) throw new Error(FOREIGN_IMAGE);
    attrs["assetId"] = await importAddress(source.href);
  }
  delete attrs["src"];
}

export async function pageForSave<P extends EditorPage>(page: P, read?: ColourReader) {
  const copy = copyJson(page);
  await normalizeDocument(copy.document, giveAsset, read);
  return copy;
}
