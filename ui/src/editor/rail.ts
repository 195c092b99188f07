// Geometry of the block rail and the drop line, and the whole-block drag, for the editor
// component. Offsets are in the scroll container's content coordinates.
import type { Editor } from "@tiptap/core";
import { closeHistory } from "@tiptap/pm/history";
import { NodeSelection } from "@tiptap/pm/state";
import type { EditorView } from "@tiptap/pm/view";
import { topBlockAt } from "./blocks";

const RAIL_HEIGHT = 24;
const BOX_BLOCKS = "ul, ol, .note-image, .file-card, hr, .note-link";

// The rail's top for the block at `pos`, aligned with the block's first line.
export function railTopFor(view: EditorView, pos: number, scroll: HTMLElement): number | null {
  const dom = view.nodeDOM(pos);
  if (!(dom instanceof HTMLElement)) return null;
  const box = dom.getBoundingClientRect();
  const frame = scroll.getBoundingClientRect();
  const line = Number.parseFloat(getComputedStyle(dom).lineHeight) || 22;
  const first = dom.matches(BOX_BLOCKS) ? RAIL_HEIGHT : line;
  return box.top - frame.top + scroll.scrollTop + (first - RAIL_HEIGHT) / 2;
}

// The top-level block beside the pointer's height.
export function hoveredBlock(view: EditorView, clientY: number): number | null {
  const box = view.dom.getBoundingClientRect();
  const found = view.posAtCoords({ left: box.left + 24, top: clientY });
  if (!found) return null;
  return topBlockAt(view, found.inside >= 0 ? found.inside : found.pos);
}

// The drop anchor and where its line goes (null outside the scroll container).
export function dropTarget(view: EditorView, scroll: HTMLElement, x: number, y: number) {
  const end = view.state.doc.content.size;
  const frame = scroll.getBoundingClientRect();
  const inside = x >= frame.left && x <= frame.right && y >= frame.top && y <= frame.bottom;
  if (!inside) return { anchor: end, line: null };
  let anchor = end;
  let line: number | null = null;
  view.state.doc.forEach((_node, offset) => {
    if (line !== null) return;
    const dom = view.nodeDOM(offset);
    if (!(dom instanceof HTMLElement)) return;
    const box = dom.getBoundingClientRect();
    if (box.top + box.height / 2 > y) {
      anchor = offset;
      line = box.top - frame.top + scroll.scrollTop - 1;
    }
  });
  line ??= view.dom.getBoundingClientRect().bottom - frame.top + scroll.scrollTop;
  return { anchor, line };
}

// Starts dragging the whole block at `pos`; the view's own drop moves it.
export function startBlockDrag(editor: Editor, pos: number, event: DragEvent): void {
  const view = editor.view;
  const select = view.state.tr.setSelection(NodeSelection.create(view.state.doc, pos));
  view.dispatch(closeHistory(select));
  const slice = view.state.selection.content();
  const { dom, text } = view.serializeForClipboard(slice);
  event.dataTransfer?.clearData();
  event.dataTransfer?.setData("text/html", dom.innerHTML);
  event.dataTransfer?.setData("text/plain", text);
  const block = view.nodeDOM(pos);
  if (block instanceof HTMLElement) event.dataTransfer?.setDragImage(block, 0, 0);
  view.dragging = { slice, move: true };
}
