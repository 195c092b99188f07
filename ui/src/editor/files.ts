// The file module: the host's file and image commands, the web view's file-reference cache (read
// synchronously by file cards) and the one-import-at-a-time flag for images. One per web view.
import { trackedInvoke } from "../bridge/invoke";
import type { FileInput, FileRef } from "../bridge/commands";
import { isMac } from "../shared/platform";
import { isOwnCopy } from "./own-copy";
import { insertedImageSize } from "./image-size";
import { walkJson, type JsonNode } from "./json";

export const IMPORT_BUSY = "正在导入图片，请稍后再试";
export const IMAGE_COUNT = "每次请选择 1–4 张图片";
export const IMAGE_BYTES = "每张图片须在 8 MiB 以内";
export const IMPORT_CANCELLED = "已取消导入";
export const RECEIVE_CANCELLED = "已取消接收";
// Named for the desktop's own file manager where there is no Finder.
export const NO_ORIGINAL = `未取得原文件，请从${isMac ? "访达" : "文件管理器"}重新拖入或使用文件选择器`;
export const MAX_IMAGE_BYTES = 8_388_608;
const MAX_IMAGES = 4;
const IMAGE_TYPES = new Set(["image/png", "image/jpeg", "image/bmp", "image/webp"]);

export type FileActionName = "open" | "reveal" | "copy" | "drag";
export type Alive = () => boolean;

const cache = new Map<string, FileRef>();
let importing = false;

export const revealLabel = isMac ? "在访达中显示" : "在文件夹中显示";

function remember(input: FileInput): JsonNode[] {
  for (const ref of input.files) cache.set(ref.refId, ref);
  return input.nodes;
}

function knownFile(refId: string): FileRef | undefined {
  return cache.get(refId);
}

async function fileInfo(refId: string): Promise<FileRef | undefined> {
  const answer = await trackedInvoke("files_info", { ids: [refId] });
  for (const ref of answer) cache.set(ref.refId, ref);
  return answer[0];
}

async function fileAction(refIds: string[], action: FileActionName): Promise<string> {
  return trackedInvoke("files_action", { ids: [...new Set(refIds)], action });
}

async function chooseFiles(referenceOnly = false): Promise<JsonNode[] | null> {
  const answer = await trackedInvoke("files_choose", { referenceOnly });
  return answer ? remember(answer) : null;
}

async function pasteFiles(ticket?: string): Promise<JsonNode[] | null> {
  const answer = await trackedInvoke("files_paste", ticket === undefined ? {} : { ticket });
  return answer ? remember(answer) : null;
}

function readBytes(file: File): Promise<ArrayBuffer> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as ArrayBuffer);
    reader.onerror = () => reject(new Error(reader.error?.message ?? IMAGE_BYTES));
    reader.readAsArrayBuffer(file);
  });
}

export function isImporting(): boolean {
  return importing;
}

export async function importImages(files: File[], alive: Alive): Promise<JsonNode[]> {
  if (importing) throw new Error(IMPORT_BUSY);
  if (files.length < 1 || files.length > MAX_IMAGES) throw new Error(IMAGE_COUNT);
  if (files.some((file) => file.size < 1 || file.size > MAX_IMAGE_BYTES)) {
    throw new Error(IMAGE_BYTES);
  }
  importing = true;
  try {
    const nodes: JsonNode[] = [];
    for (const file of files) {
      if (!alive()) throw new Error(IMPORT_CANCELLED);
      const bytes = await readBytes(file);
      if (!alive()) throw new Error(IMPORT_CANCELLED);
      const image = await trackedInvoke("image_import", bytes);
      if (!alive()) throw new Error(IMPORT_CANCELLED);
      const size = insertedImageSize(image.width, image.height);
      const alt = file.name || "粘贴图片";
      nodes.push({ type: "image", attrs: { assetId: image.assetId, src: null, alt, ...size } });
    }
    return nodes;
  } finally {
    importing = false;
  }
}

// Raw files carry no path here: they must come through a drop ticket, the pasteboard or the
// chooser.
async function captureFiles(_files: File[]): Promise<JsonNode[]> {
  throw new Error(NO_ORIGINAL);
}

async function importFiles(files: File[], alive: Alive, ticket?: string): Promise<JsonNode[]> {
  let nodes: JsonNode[];
  if (ticket !== undefined) {
    const answer = await pasteFiles(ticket);
    if (!answer || !alive()) throw new Error(RECEIVE_CANCELLED);
    return answer;
  }
  if (files.every((file) => IMAGE_TYPES.has(file.type))) {
    nodes = await importImages(files, alive);
  } else {
    nodes = await captureFiles(files);
  }
  if (!alive()) throw new Error(RECEIVE_CANCELLED);
  return nodes;
}

// File nodes whose reference is already in the document, or earlier in `nodes`, are refused.
function uniqueFiles(document: JsonNode, nodes: JsonNode[]) {
  const present = new Set<string>();
  walkJson(document, (node) => {
    if (node.type === "file" && typeof node.attrs?.["refId"] === "string") {
      present.add(node.attrs["refId"]);
    }
  });
  const accepted: JsonNode[] = [];
  const duplicates: string[] = [];
  for (const node of nodes) {
    const refId = node.type === "file" ? String(node.attrs?.["refId"] ?? "") : null;
    if (refId === null || !present.has(refId)) {
      if (refId !== null) present.add(refId);
      accepted.push(node);
    } else if (!duplicates.includes(refId)) {
      duplicates.push(refId);
    }
  }
  return { accepted, duplicates };
}

export const fileModule = {
  captureFiles,
  chooseFiles,
  fileAction,
  fileInfo,
  importFiles,
  knownFile,
  pasteFiles,
  remember,
  uniqueFiles,
};

// The `File` objects of a data transfer's file items.
export function transferFiles(transfer: DataTransfer | null): File[] {
  if (!transfer) return [];
  const files: File[] = [];
  for (const item of transfer.items) {
    const file = item.kind === "file" ? item.getAsFile() : null;
    if (file) files.push(file);
  }
  return files;
}

// HTML that holds pictures and no words: a browser's copy of an image, whose picture itself the
// web view may keep back.
function picturesOnly(html: string): boolean {
  if (!/<img\b/i.test(html)) return false;
  const body = new DOMParser().parseFromString(html, "text/html").body;
  return body.querySelector("img") !== null && !body.textContent?.trim();
}

// The files of a paste that carries some (this window's own copies never count), else null.
// A paste with no types and no text is a picture or files the web view would not hand over
// (a screenshot), and so is a copied image that comes as its HTML alone: an empty list, so that
// the host's pasteboard is asked.
export function pastedFiles(data: DataTransfer | null): File[] | null {
  const html = data?.getData("text/html") ?? "";
  if (!data || isOwnCopy(html)) return null;
  const files = transferFiles(data);
  if (files.length > 0 || data.types.includes("Files")) return files;
  const blank = data.types.length === 0 && !data.getData("text/plain") && !html;
  return blank || picturesOnly(html) ? [] : null;
}
