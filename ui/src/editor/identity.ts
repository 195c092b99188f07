// Block identity: every block, list item and task item carries a `blockId` that is unique on
// its page. `identifyDocument` repairs a document entering the editor; `BlockIdentity` keeps
// ids unique while the user edits (a split copies the id, the repair renews the later one).
import { Extension } from "@tiptap/core";
import { Plugin, PluginKey } from "@tiptap/pm/state";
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

export const blockIdentityKey = new PluginKey("blockIdentity");

export const BlockIdentity = Extension.create({
  name: "blockIdentity",

  addGlobalAttributes() {
    return [
      {
        types: BLOCK_ID_TYPES,
        attributes: {
          blockId: {
            default: null,
            // Never read back: pasted content always receives fresh ids.
            parseHTML: () => null,
            renderHTML: (attrs) => (attrs["blockId"] ? { "data-block-id": attrs["blockId"] } : {}),
          },
        },
      },
    ];
  },

  addProseMirrorPlugins() {
    return [
      new Plugin({
        key: blockIdentityKey,
        appendTransaction(transactions, _old, state) {
          if (!transactions.some((tr) => tr.docChanged)) return null;
          const seen = new Set<string>();
          const tr = state.tr;
          state.doc.descendants((node, pos) => {
            if (!identified.has(node.type.name)) return;
            const id = node.attrs["blockId"] as string | null;
            if (id && !seen.has(id)) {
              seen.add(id);
              return;
            }
            const fresh = newId();
            seen.add(fresh);
            tr.setNodeAttribute(pos, "blockId", fresh);
          });
          return tr.steps.length > 0 ? tr.setMeta("addToHistory", false) : null;
        },
      }),
    ];
  },
});
