// Search highlighting: finding the first occurrence of a search term in the page, its
// decoration, and the flash on what it found.
import { Extension, type Editor } from "@tiptap/core";
import { Plugin, PluginKey, TextSelection } from "@tiptap/pm/state";
import { Decoration, DecorationSet } from "@tiptap/pm/view";
import { titleHighlight } from "./title-flash";

export const SEARCH_HIT = "note-search-hit";
const CLEAR_MS = 1200;
const searchKey = new PluginKey<DecorationSet>("searchHighlight");

export interface Found {
  start: number;
  end: number;
}

// The earliest occurrence of any lower-case term in `text` (earlier terms win on a tie), in
// positions of the original text even when lower-casing changed its length.
export function locateTerm(text: string, terms: string[]): Found | null {
  const lower = text.toLowerCase();
  let best: { at: number; length: number } | null = null;
  for (const term of terms) {
    if (!term) continue;
    const at = lower.indexOf(term);
    if (at >= 0 && (!best || at < best.at)) best = { at, length: term.length };
  }
  if (!best) return null;
  if (lower.length === text.length) return { start: best.at, end: best.at + best.length };
  // Walk code points, counting how long each one is once lower-cased.
  let lowered = 0;
  let start = -1;
  let index = 0;
  for (const char of text) {
    if (start < 0 && lowered >= best.at) start = index;
    if (lowered >= best.at + best.length) return { start, end: index };
    lowered += char.toLowerCase().length;
    index += char.length;
  }
  return { start: start < 0 ? index : start, end: index };
}

export const SearchHighlight = Extension.create({
  name: "searchHighlight",
  addProseMirrorPlugins() {
    return [
      new Plugin<DecorationSet>({
        key: searchKey,
        state: {
          init: () => DecorationSet.empty,
          apply: (tr, set) => {
            const next = tr.getMeta(searchKey) as DecorationSet | undefined;
            if (next) return next;
            return tr.docChanged ? DecorationSet.empty : set;
          },
        },
        props: { decorations: (state) => searchKey.getState(state) },
      }),
    ];
  },
});

export function clearSearchHighlight(editor: Editor): void {
  editor.view.dispatch(editor.state.tr.setMeta(searchKey, DecorationSet.empty));
}

// Puts the cursor on the first match (text blocks, then file names by reference) and flashes it.
export function locateSearch(
  editor: Editor,
  terms: string[],
  fileNames: ReadonlyMap<string, string>,
  scroller: HTMLElement,
): void {
  clearSearchHighlight(editor);
  let hit: { from: number; to: number; text: boolean } | null = null;
  editor.state.doc.descendants((node, pos) => {
    if (hit) return false;
    if (node.isTextblock) {
      const found = locateTerm(node.textBetween(0, node.content.size, "", "\n"), terms);
      if (found) hit = { from: pos + 1 + found.start, to: pos + 1 + found.end, text: true };
      return false;
    }
    if (node.type.name === "file") {
      const name = fileNames.get(String(node.attrs["refId"])) ?? "";
      if (locateTerm(name, terms)) hit = { from: pos, to: pos + node.nodeSize, text: false };
    }
    return true;
  });
  editor.commands.focus();
  if (!hit) return;
  const { from, to, text } = hit;
  const view = editor.view;
  const tr = view.state.tr.setSelection(TextSelection.near(view.state.doc.resolve(from)));
  tr.setMeta("addToHistory", false);
  if (text) {
    const decoration = Decoration.inline(from, to, { class: SEARCH_HIT });
    tr.setMeta(searchKey, DecorationSet.create(tr.doc, [decoration]));
  }
  view.dispatch(tr);
  const box = view.coordsAtPos(from);
  const frame = scroller.getBoundingClientRect();
  const below = Math.max(12, scroller.clientHeight / 3);
  scroller.scrollTop += box.top - frame.top - below;
  const target = text ? view.dom.querySelector(`.${SEARCH_HIT}`) : view.nodeDOM(from);
  if (target instanceof Element) titleHighlight(target);
  setTimeout(() => {
    if (!editor.isDestroyed) clearSearchHighlight(editor);
  }, CLEAR_MS);
}
