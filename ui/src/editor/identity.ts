// Block identity: every block, list item and task item carries a `blockId` that is unique on
// its page. `identifyDocument` repairs a document entering the editor; `BlockIdentity` keeps
// ids unique while the user edits (a split copies the id, the repair renews the later one).
import { Extension } from "@tiptap/core";
import type { Node } from "@tiptap/pm/model";
import { Plugin, PluginKey } from "@tiptap/pm/state";
import { BLOCK_ID_TYPES } from "./block-ids";
import { BlockIdStep, type IdChange } from "./id-step";
import { newId } from "./ids";

export { BLOCK_ID_TYPES, identifyDocument } from "./block-ids";

const identified = new Set(BLOCK_ID_TYPES);

// The first node with an id keeps it; a later one with the same id, or with none, gets a fresh one.
function renewedIds(doc: Node): IdChange[] {
  const seen = new Set<string>();
  const changes: IdChange[] = [];
  doc.descendants((node, pos) => {
    if (!identified.has(node.type.name)) return;
    const id = node.attrs["blockId"] as string | null;
    if (id && !seen.has(id)) {
      seen.add(id);
      return;
    }
    const fresh = newId();
    seen.add(fresh);
    changes.push([pos, fresh]);
  });
  return changes;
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
          const changes = renewedIds(state.doc);
          if (changes.length === 0) return null;
          return state.tr.step(new BlockIdStep(changes)).setMeta("addToHistory", false);
        },
      }),
    ];
  },
});
