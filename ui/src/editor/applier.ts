// The agent edit applier: one agent edit becomes one transaction on a page's editor state, its
// own undo step, or an agent error. Nothing is applied here; the caller validates the result
// with the host first. Attachments (images, file cards) can neither vanish nor change identity.
import { closeHistory } from "@tiptap/pm/history";
import type { Node as PmNode, Schema } from "@tiptap/pm/model";
import type { EditorState, Transaction } from "@tiptap/pm/state";
import { AgentError } from "./agent-error";
import { identifyDocument } from "./identity";
import type { JsonNode } from "./json";

export type AgentEdit =
  | { type: "replace"; document: JsonNode }
  | { type: "task"; block: string; checked: boolean }
  | { type: "editText"; block: string; from: number; to: number; text: string }
  | { type: "replaceBlock"; block: string; node: JsonNode };

export const MAX_EDIT_TEXT_BYTES = 524_288;
const BAD_RANGE = "Expected a UTF-16 range in a text block and single-line text";
const PROTECTED =
  "Retain every existing attachment identity and reference; add attachments through attach";

function nodeFrom(schema: Schema, json: JsonNode): PmNode {
  const node = schema.nodeFromJSON(identifyDocument(json));
  node.check();
  return node;
}

function findBlock(doc: PmNode, block: string): { node: PmNode; pos: number } {
  let found: { node: PmNode; pos: number } | null = null;
  doc.descendants((node, pos) => {
    if (found) return false;
    if (node.attrs["blockId"] === block) found = { node, pos };
    return !found;
  });
  if (!found) throw new AgentError("notFound", "Block not found; read the page again");
  return found;
}

const isHigh = (code: number) => code >= 0xd800 && code <= 0xdbff;
const isLow = (code: number) => code >= 0xdc00 && code <= 0xdfff;

function editText(
  tr: Transaction,
  node: PmNode,
  pos: number,
  edit: AgentEdit & { type: "editText" },
) {
  const { from, to, text } = edit;
  const size = node.content.size;
  const rangeOk = Number.isInteger(from) && Number.isInteger(to) && 0 <= from && from <= to;
  if (
    !node.isTextblock ||
    !rangeOk ||
    to > size ||
    typeof text !== "string" ||
    /[\r\n]/.test(text)
  ) {
    throw new AgentError("invalidInput", BAD_RANGE);
  }
  if (new TextEncoder().encode(text).length > MAX_EDIT_TEXT_BYTES) {
    throw new AgentError("invalidInput", BAD_RANGE);
  }
  const blockText = node.textBetween(0, size, "", "\n");
  for (const offset of [from, to]) {
    if (offset > 0 && offset < size && isHigh(blockText.charCodeAt(offset - 1))) {
      if (isLow(blockText.charCodeAt(offset))) {
        throw new AgentError("invalidInput", "Range splits a Unicode character");
      }
    }
  }
  const start = pos + 1 + from;
  const end = pos + 1 + to;
  if (text === "") {
    if (end > start) tr.delete(start, end);
    return;
  }
  const $from = tr.doc.resolve(start);
  const marks = start === end ? $from.marks() : $from.marksAcross(tr.doc.resolve(end));
  tr.replaceWith(start, end, tr.doc.type.schema.text(text, marks ?? []));
}

// The multiset of (type, blockId, assetId or refId) of every image and file card.
export function attachmentIdentity(doc: PmNode): string[] {
  const triples: string[] = [];
  doc.descendants((node) => {
    const name = node.type.name;
    if (name !== "image" && name !== "file") return;
    const ref = name === "image" ? node.attrs["assetId"] : node.attrs["refId"];
    triples.push(JSON.stringify([name, node.attrs["blockId"] ?? null, ref ?? null]));
  });
  return triples.sort();
}

function checkResult(before: PmNode, after: PmNode): void {
  after.check();
  const seen = new Set<string>();
  after.descendants((node) => {
    const id = node.attrs["blockId"];
    if (typeof id !== "string") return;
    if (seen.has(id)) throw new AgentError("invalidInput", "Duplicate block identity");
    seen.add(id);
  });
  const was = attachmentIdentity(before);
  const now = attachmentIdentity(after);
  if (was.length !== now.length || was.some((triple, i) => triple !== now[i])) {
    throw new AgentError("attachmentProtected", PROTECTED);
  }
}

export function applyAgentEdit(state: EditorState, edit: AgentEdit): Transaction {
  const tr = closeHistory(state.tr);
  const schema = state.schema;
  if (edit.type === "replace") {
    const doc = nodeFrom(schema, edit.document);
    if (doc.type.name !== "doc")
      throw new AgentError("invalidInput", "Expected a complete document");
    tr.replaceWith(0, state.doc.content.size, doc.content);
  } else {
    const { node, pos } = findBlock(state.doc, edit.block);
    if (edit.type === "task") {
      if (node.type.name !== "taskItem") {
        throw new AgentError("invalidInput", "Expected a taskItem block");
      }
      tr.setNodeMarkup(pos, undefined, { ...node.attrs, checked: edit.checked });
    } else if (edit.type === "editText") {
      editText(tr, node, pos, edit);
    } else {
      if (edit.node?.attrs?.["blockId"] !== edit.block) {
        throw new AgentError("invalidInput", "Replacement must retain the target block ID");
      }
      tr.replaceWith(pos, pos + node.nodeSize, nodeFrom(schema, edit.node));
    }
  }
  checkResult(state.doc, tr.doc);
  return tr;
}
