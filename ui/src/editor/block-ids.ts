// The block ids of a stored document, repaired without the editor: the island and the agent's
// writes identify documents before any editor exists.
import { isStoredId, newId } from "./ids";
import { copyJson, walkJson, type JsonNode } from "./json";

export const BLOCK_ID_TYPES = [
  "paragraph",
  "heading",
  "bulletList",
  "orderedList",
  "taskList",
  "listItem",
  "taskItem",
  "image",
  "file",
  "noteLink",
  "horizontalRule",
];
const identified = new Set(BLOCK_ID_TYPES);

export function identifyDocument(document: JsonNode): JsonNode {
  const copy = copyJson(document);
  const seen = new Set<string>();
  walkJson(copy, (node) => {
    if (!identified.has(node.type)) return;
    const attrs = (node.attrs ??= {});
    const id = attrs["blockId"];
    const kept = isStoredId(id) && !seen.has(id) ? id : newId();
    attrs["blockId"] = kept;
    seen.add(kept);
  });
  return copy;
}
