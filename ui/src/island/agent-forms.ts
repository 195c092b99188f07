// The forms in which the island hands pages to agents: agent text, the attachment list, the
// page summary and the read form; and the checks every agent write shares (text to blocks,
// attachment protection). Pure functions over stored documents.
import { AgentError } from "../editor/agent-error";
import { identifyDocument } from "../editor/block-ids";
import { walkJson, type JsonNode } from "../editor/json";
import type { Page } from "./records";

export const MAX_TEXT_BYTES = 524_288;
export const PROTECTED =
  "Retain every existing attachment identity and reference; add attachments through attach";
const BLOCK_END = new Set(["paragraph", "heading", "horizontalRule"]);

const utf8Length = (text: string) => new TextEncoder().encode(text).length;

// Depth first: an image or file gives its marker line (left out in the overlay form), a hard
// break a newline, a paragraph, heading or rule ends with one. File refIds are collected.
export function agentText(document: JsonNode, overlay = false): { text: string; files: string[] } {
  const files: string[] = [];
  let text = "";
  const visit = (node: JsonNode) => {
    if (node.type === "image") {
      if (!overlay) text += `[image ${String(node.attrs?.["assetId"] ?? "")}]\n`;
      return;
    }
    if (node.type === "file") {
      const refId = String(node.attrs?.["refId"] ?? "");
      files.push(refId);
      if (!overlay) text += `[file ${refId}]\n`;
      return;
    }
    if (node.type === "hardBreak") {
      text += "\n";
      return;
    }
    text += node.text ?? "";
    for (const child of node.content ?? []) visit(child);
    if (BLOCK_END.has(node.type)) text += "\n";
  };
  visit(document);
  return { text, files };
}

export interface AttachmentEntry {
  type: "image" | "file";
  blockId: string | null;
  assetId?: string;
  refId?: string;
}

export function attachmentList(document: JsonNode): AttachmentEntry[] {
  const entries: AttachmentEntry[] = [];
  walkJson(document, (node) => {
    if (node.type !== "image" && node.type !== "file") return;
    const blockId = typeof node.attrs?.["blockId"] === "string" ? node.attrs["blockId"] : null;
    if (node.type === "image") {
      entries.push({ type: "image", blockId, assetId: String(node.attrs?.["assetId"] ?? "") });
    } else {
      entries.push({ type: "file", blockId, refId: String(node.attrs?.["refId"] ?? "") });
    }
  });
  return entries;
}

const identities = (entries: AttachmentEntry[]) =>
  entries.map((e) => JSON.stringify([e.type, e.blockId, e.assetId ?? e.refId ?? null])).sort();

// The old document's attachments plus the added nodes' must be exactly the new document's.
export function protectAttachments(before: JsonNode, added: JsonNode[], after: JsonNode): void {
  const expected = identities([
    ...attachmentList(before),
    ...attachmentList({ type: "doc", content: added }),
  ]);
  const found = identities(attachmentList(after));
  if (expected.length !== found.length || expected.some((entry, i) => entry !== found[i])) {
    throw new AgentError("attachmentProtected", PROTECTED);
  }
}

// Plain text as identified paragraphs: one for each line, an empty line an empty paragraph.
export function textToBlocks(text: string): JsonNode[] {
  if (utf8Length(text) > MAX_TEXT_BYTES)
    throw new AgentError("invalidInput", "Text exceeds 512 KiB");
  const content = text.split(/\r\n|\r|\n/).map((line): JsonNode => {
    return line === ""
      ? { type: "paragraph" }
      : { type: "paragraph", content: [{ type: "text", text: line }] };
  });
  return identifyDocument({ type: "doc", content }).content ?? [];
}

export const pageSummary = (page: Page) => ({
  pageId: page.pageId,
  revision: page.revision,
  state: "daily",
  title: page.title,
});

export function readForm(page: Page, state: string) {
  return { ...page, state, text: agentText(page.document as JsonNode).text };
}

// The query limits that list and search share with the host's term queries.
export function queryFits(query: string, offset: number): boolean {
  const terms = query.split(/\s+/u).filter((term) => term !== "");
  return utf8Length(query) <= 512 && terms.length <= 32 && offset <= 1_000_000;
}
