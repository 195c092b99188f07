// The page conversions around storage: a loaded page drops image addresses, a page to save gets
// asset ids for images that still carry one (or their typed text when there is none), colours in the stored #rrggbb[aa] form and web
// links with the stored spelling of their scheme. The live editor document is never changed.
import { trackedInvoke } from "../bridge/invoke";
import { copyJson, walkJson, type JsonMark, type JsonNode } from "./json";
import { MAX_IMAGE_BYTES } from "./files";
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

// What a save makes of an image address: its asset id, or null when the store can't import it
// (another origin, a missing file, not a picture), so that the image goes back to the text the
// user typed and the page still saves. A refusal the next save may not meet again (the import
// slot taken, an update installing) fails this save instead, and is forgotten.
const imports = new Map<string, Promise<string | null>>();
const TRANSIENT = ["正在处理另一张图片，请稍后再试", "正在安装更新，请稍候。"];
const retyped = new Set<(address: string, text: string) => void>();

class Unimportable extends Error {}

// A `data:` picture's bytes, decoded here since the page's policy lets it fetch only its own
// origin; sizes are checked before decoding.
function dataBytes(address: string): Uint8Array {
  const comma = address.indexOf(",");
  if (comma < 0) throw new Unimportable(IMAGE_UNAVAILABLE);
  const base64 = /;base64$/i.test(address.slice(0, comma));
  const payload = address.slice(comma + 1);
  const estimate = base64 ? Math.floor((payload.length * 3) / 4) : payload.length;
  if (estimate < 1 || estimate > MAX_IMAGE_BYTES) throw new Unimportable(IMAGE_UNAVAILABLE);
  try {
    if (base64) return Uint8Array.from(atob(payload.replace(/\s+/g, "")), (c) => c.charCodeAt(0));
    return new TextEncoder().encode(decodeURIComponent(payload));
  } catch {
    throw new Unimportable(IMAGE_UNAVAILABLE);
  }
}

async function fetchedBytes(address: string): Promise<Uint8Array> {
  const source = new URL(address, location.href);
  if (source.protocol === "data:") return dataBytes(source.href);
  if (source.origin !== location.origin) throw new Unimportable(FOREIGN_IMAGE);
  try {
    const response = await fetch(source.href);
    if (response.ok) return new Uint8Array(await response.arrayBuffer());
  } catch {
    // Unreachable: the same as a missing file.
  }
  throw new Unimportable(IMAGE_UNAVAILABLE);
}

async function importBytes(address: string): Promise<string | null> {
  let bytes: Uint8Array;
  try {
    bytes = await fetchedBytes(address);
  } catch (error) {
    if (error instanceof Unimportable) return null;
    throw error;
  }
  if (bytes.byteLength < 1 || bytes.byteLength > MAX_IMAGE_BYTES) return null;
  try {
    return await trackedInvoke("storage_import", bytes);
  } catch (refusal) {
    if (TRANSIENT.includes(String(refusal))) throw new Error(String(refusal));
    return null;
  }
}

function importAddress(address: string): Promise<string | null> {
  const known = imports.get(address);
  if (known) return known;
  const started = importBytes(address);
  imports.set(address, started);
  started.catch(() => imports.delete(address));
  return started;
}

// The image as the Markdown the user typed for it, which the editor's input rule reads back.
export function typedImage(attrs: Record<string, unknown>): string {
  const title = typeof attrs["title"] === "string" && attrs["title"] ? ` "${attrs["title"]}"` : "";
  return `![${typeof attrs["alt"] === "string" ? attrs["alt"] : ""}](${attrs["src"]}${title})`;
}

// Told of every image address a save turned back into its text, so that the live document can
// show what is stored. Answers the function that stops it.
export function onRetyped(listener: (address: string, text: string) => void): () => void {
  retyped.add(listener);
  return () => retyped.delete(listener);
}

async function giveAsset(node: JsonNode): Promise<void> {
  const attrs = (node.attrs ??= {});
  if (typeof attrs["assetId"] !== "string") {
    const address = attrs["src"];
    if (typeof address !== "string" || !address) throw new Error(IMAGE_UNAVAILABLE);
    const assetId = await importAddress(address);
    if (assetId === null) return retype(node, address);
    attrs["assetId"] = assetId;
  }
  delete attrs["src"];
}

function retype(node: JsonNode, address: string): void {
  const text = typedImage(node.attrs!);
  const blockId = node.attrs!["blockId"];
  node.type = "paragraph";
  if (typeof blockId === "string") node.attrs = { blockId };
  else delete node.attrs;
  node.content = [{ type: "text", text }];
  for (const listener of retyped) listener(address, text);
}

export async function pageForSave<P extends EditorPage>(page: P, read?: ColourReader) {
  const copy = copyJson(page);
  await normalizeDocument(copy.document, giveAsset, read);
  return copy;
}
