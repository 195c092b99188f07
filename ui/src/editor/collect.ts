// The collection document: a pasteboard snapshot that the host collected becomes a new note's
// document, images first, then the cleaned HTML, then the plain text.
import { DOMParser as PmParser } from "@tiptap/pm/model";
import { plainTextDocument } from "../shared/plain-text";
import { identifyDocument } from "./identity";
import { insertedImageSize } from "./image-size";
import type { JsonNode } from "./json";
import { sanitizePastedHtml } from "./paste";
import { noteSchema } from "./schema";

export const NOTHING_TO_COLLECT = "剪贴板没有可收集的文字、图片";

export interface Snapshot {
  images: { assetId: string; width: number; height: number }[];
  html: string;
  text: string;
}

function fromHtml(html: string): JsonNode | null {
  if (!html) return null;
  const body = new DOMParser().parseFromString(sanitizePastedHtml(html), "text/html").body;
  const doc = PmParser.fromSchema(noteSchema()).parse(body);
  let solid = doc.textContent.trim() !== "";
  doc.descendants((node) => {
    if (node.type.name === "image" || node.type.name === "horizontalRule") solid = true;
  });
  return solid ? (doc.toJSON() as JsonNode) : null;
}

export function collectionDocument(snapshot: Snapshot): JsonNode {
  let document: JsonNode;
  if (snapshot.images.length > 0) {
    document = {
      type: "doc",
      content: snapshot.images.map((image) => ({
        type: "image",
        attrs: {
          assetId: image.assetId,
          src: null,
          alt: "收集图片",
          ...insertedImageSize(image.width, image.height),
        },
      })),
    };
  } else {
    const parsed = fromHtml(snapshot.html);
    if (parsed) document = parsed;
    else if (snapshot.text.trim() === "") throw new Error(NOTHING_TO_COLLECT);
    else document = plainTextDocument(snapshot.text) as JsonNode;
  }
  return identifyDocument(document);
}
