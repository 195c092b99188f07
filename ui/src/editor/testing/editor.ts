// Tiny builders for editor tests: a live editor with the note schema and block identity, and
// short constructors for stored documents.
import { Editor, type AnyExtension } from "@tiptap/core";
import { editorExtensions } from "../extensions";
import { BlockIdentity } from "../identity";
import type { JsonNode } from "../json";
import { NoteClipboard } from "../paste";

export function testEditor(content: JsonNode = doc(p()), ...more: AnyExtension[]): Editor {
  const element = document.createElement("div");
  document.body.append(element);
  const extensions = [...editorExtensions(), BlockIdentity, NoteClipboard, ...more];
  return new Editor({ element, extensions, content });
}

export const doc = (...content: JsonNode[]): JsonNode => ({ type: "doc", content });

export function p(text = "", id?: string): JsonNode {
  const node: JsonNode = { type: "paragraph" };
  if (id) node.attrs = { blockId: id };
  if (text) node.content = [{ type: "text", text }];
  return node;
}

export const text = (value: string, ...marks: string[]): JsonNode => ({
  type: "text",
  text: value,
  ...(marks.length ? { marks: marks.map((type) => ({ type })) } : {}),
});

// Block ids made stable (b1, b2, … in document order), so that saved documents compare.
export function stableIds(document: JsonNode): JsonNode {
  let n = 0;
  const renumber = (node: JsonNode): JsonNode => {
    const attrs =
      node.attrs && "blockId" in node.attrs ? { ...node.attrs, blockId: `b${++n}` } : node.attrs;
    const copy: JsonNode = { ...node, ...(attrs ? { attrs } : {}) };
    if (node.content) copy.content = node.content.map(renumber);
    return copy;
  };
  return renumber(document);
}
