// The selected file cards of one editor: a set of reference ids in plugin state. A transaction
// may replace it (meta); a document change keeps only references still on the page. Every card
// shows data-file-selected "true" or "false".
import { Extension } from "@tiptap/core";
import type { Node as PmNode } from "@tiptap/pm/model";
import { Plugin, PluginKey, type EditorState, type Transaction } from "@tiptap/pm/state";
import { Decoration, DecorationSet, type EditorView } from "@tiptap/pm/view";

export const fileSelectionKey = new PluginKey<ReadonlySet<string>>("fileSelection");

function refsOf(doc: PmNode): Set<string> {
  const refs = new Set<string>();
  doc.descendants((node) => {
    if (node.type.name === "file") refs.add(String(node.attrs["refId"]));
  });
  return refs;
}

export function selectedFiles(state: EditorState): ReadonlySet<string> {
  return fileSelectionKey.getState(state) ?? new Set();
}

export function selectFiles(tr: Transaction, refs: Iterable<string>): Transaction {
  return tr.setMeta(fileSelectionKey, new Set(refs));
}

export const FileSelection = Extension.create({
  name: "fileSelection",
  addProseMirrorPlugins() {
    return [
      new Plugin<ReadonlySet<string>>({
        key: fileSelectionKey,
        state: {
          init: () => new Set(),
          apply: (tr, set) => {
            const next = (tr.getMeta(fileSelectionKey) as Set<string> | undefined) ?? set;
            if (!tr.docChanged || next.size === 0) return next;
            const present = refsOf(tr.doc);
            return new Set([...next].filter((ref) => present.has(ref)));
          },
        },
        props: {
          decorations: (state) => {
            const set = selectedFiles(state);
            const decorations: Decoration[] = [];
            state.doc.descendants((node, pos) => {
              if (node.type.name !== "file") return;
              const selected = set.has(String(node.attrs["refId"]));
              const attrs = { "data-file-selected": String(selected) };
              decorations.push(Decoration.node(pos, pos + node.nodeSize, attrs));
            });
            return DecorationSet.create(state.doc, decorations);
          },
        },
      }),
    ];
  },
});

export function clearFiles(view: EditorView): void {
  if (selectedFiles(view.state).size > 0) view.dispatch(selectFiles(view.state.tr, []));
}

// A press in the scroll container outside a card, a file menu or the block rail clears the set.
export function pressClears(view: EditorView, event: MouseEvent): void {
  const target = event.target as Element | null;
  if (!target?.closest(".file-card, .file-menu, .note-rail")) clearFiles(view);
}
