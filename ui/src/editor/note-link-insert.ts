// Inserting a note link where the user asked for one (the slash text, or after a block), and
// the permission that freezes the page while the linked page is being created.
import { Extension, type Editor } from "@tiptap/core";
import { closeHistory } from "@tiptap/pm/history";
import { Plugin, PluginKey, type EditorState, type Transaction } from "@tiptap/pm/state";
import { newId } from "./ids";
import type { JsonNode } from "./json";

export const POSITION_CHANGED = "插入位置已改变";
export const SOURCE_READ_ONLY = "来源页不可写";
const ownChange = new PluginKey("contentPermission");

export type CreateNote = (
  source: string,
  newPageId: string,
  newBlockId: string,
  prepare: () => { document: JsonNode; apply: () => void },
) => Promise<void>;

export interface LinkPlace {
  from: number;
  to: number;
  text: string;
}

// The transaction that puts a note link at the place: the whole paragraph when the text is all
// of a top-level paragraph, else the text range. Refused when the remembered text has moved.
export function noteLinkTransaction(
  state: EditorState,
  place: LinkPlace,
  targetPageId: string,
  blockId: string,
): Transaction {
  const size = state.doc.content.size;
  if (place.to > size || state.doc.textBetween(place.from, place.to, "\n") !== place.text) {
    throw new Error(POSITION_CHANGED);
  }
  const link = state.schema.nodes["noteLink"]!.create({ targetPageId, blockId });
  const tr = closeHistory(state.tr).setMeta(ownChange, true);
  const $from = state.doc.resolve(place.from);
  const whole = place.text !== "" && $from.depth === 1 && $from.parent.textContent === place.text;
  if (whole) tr.replaceWith($from.before(1), $from.after(1), link);
  else tr.replaceRangeWith(place.from, place.to, link);
  return tr;
}

// While `frozen()` holds, only the editor's own note-link change may alter the document.
export function contentPermission(frozen: () => boolean) {
  return Extension.create({
    name: "contentPermission",
    addProseMirrorPlugins() {
      return [
        new Plugin({
          filterTransaction: (tr) => !tr.docChanged || !frozen() || tr.getMeta(ownChange) === true,
        }),
      ];
    },
  });
}

// A new page linked from the place: the island creates it and calls `prepare`, whose `apply`
// installs the link as its own undo step. Answers the text for the link error line.
export async function createLinkedNote(
  editor: Editor,
  place: LinkPlace,
  source: string,
  create: CreateNote,
): Promise<string> {
  const newPage = newId();
  const blockId = newId();
  try {
    await create(source, newPage, blockId, () => {
      const tr = noteLinkTransaction(editor.state, place, newPage, blockId);
      if (!tr.docChanged) throw new Error(SOURCE_READ_ONLY);
      return {
        document: tr.doc.toJSON() as JsonNode,
        apply: () => {
          editor.view.dispatch(tr);
          editor.view.dispatch(closeHistory(editor.state.tr));
          editor.commands.focus();
        },
      };
    });
    return "";
  } catch (error) {
    return error instanceof Error ? error.message : String(error);
  }
}

// Puts a link to the chosen page at the place, as its own undo step.
export function insertChosenLink(editor: Editor, place: LinkPlace, pageId: string): void {
  editor.view.dispatch(noteLinkTransaction(editor.state, place, pageId, newId()));
  editor.view.dispatch(closeHistory(editor.state.tr));
  editor.commands.focus();
}
