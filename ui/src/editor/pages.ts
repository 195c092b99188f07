// The editor's pages: one editor state for every page shown or prepared (document, selection,
// undo history), so that switching pages and agent edits on hidden pages keep each page's undo.
// Owned by the editor component; every method runs on the page's one thread. A failed
// preparation leaves every page untouched.
import type { Editor } from "@tiptap/core";
import { closeHistory } from "@tiptap/pm/history";
import { Fragment, type Node as PmNode } from "@tiptap/pm/model";
import { EditorState, type Transaction } from "@tiptap/pm/state";
import { applyAgentEdit, type AgentEdit } from "./applier";
import { fileModule } from "./files";
import { identifyDocument } from "./identity";
import type { JsonNode } from "./json";
import { flashCard } from "./paste";

export const EDITOR_NOT_READY = "编辑器尚未准备好，请重新拖入";
export const PAGE_UNAVAILABLE = "目标页已不可用，请重新拖入";
export const PAGE_CHANGED = "Page changed";

export interface PageSource {
  documentForPage(pageId: string): JsonNode | null | undefined;
  ondocument(pageId: string, document: JsonNode): void;
  identified: boolean;
}

export interface InsertTarget {
  pageId: string;
  position: number | null;
  end?: number;
}

interface Kept {
  state: EditorState;
  scroll: number;
}

// Where appended blocks go: cards, images and rules go before the empty paragraph that the
// editor keeps after a last card or image, so that those appended one call at a time stay
// together; text goes at the very end.
export function appendAt(doc: PmNode, added: Fragment): number {
  let blocks = added.childCount > 0;
  added.forEach((node) => (blocks &&= !node.isTextblock));
  if (!blocks) return doc.content.size;
  const last = doc.lastChild;
  const before = doc.childCount > 1 ? doc.child(doc.childCount - 2) : null;
  const trailing = last?.type.name === "paragraph" && last.childCount === 0;
  return trailing && before && !before.isTextblock
    ? doc.content.size - last.nodeSize
    : doc.content.size;
}

export class PageStates {
  private readonly kept = new Map<string, Kept>();
  private editor: Editor | null = null;
  private shownStale = false;
  shown = "";

  constructor(private readonly source: PageSource) {}

  attach(editor: Editor, shown: string): void {
    this.editor = editor;
    this.shown = shown;
  }

  detach(): void {
    this.editor = null;
  }

  // The first document of a page as the editor shows it; ids repaired when identified.
  firstDocument(pageId: string): { document: JsonNode; repaired: boolean } {
    const stored = this.source.documentForPage(pageId) ?? { type: "doc", content: [] };
    if (!this.source.identified) return { document: stored, repaired: false };
    const document = identifyDocument(stored);
    return { document, repaired: JSON.stringify(document) !== JSON.stringify(stored) };
  }

  private live(): Editor {
    if (!this.editor) throw new Error(EDITOR_NOT_READY);
    return this.editor;
  }

  preparePage(pageId: string): EditorState {
    const editor = this.live();
    if (pageId === this.shown) return editor.state;
    const kept = this.kept.get(pageId);
    if (kept) return kept.state;
    const { document, repaired } = this.firstDocument(pageId);
    const state = EditorState.create({
      doc: editor.schema.nodeFromJSON(document),
      plugins: editor.state.plugins,
    });
    this.kept.set(pageId, { state, scroll: 0 });
    if (repaired) this.source.ondocument(pageId, state.doc.toJSON() as JsonNode);
    return state;
  }

  prepareEdit(pageId: string, edit: AgentEdit): Transaction {
    return applyAgentEdit(this.preparePage(pageId), edit);
  }

  applyEdit(pageId: string, prepared: Transaction): void {
    const state = this.preparePage(pageId);
    if (!state.doc.eq(prepared.before)) throw new Error(PAGE_CHANGED);
    const tr = closeHistory(state.tr);
    for (const step of prepared.steps) tr.step(step);
    tr.setSelection(state.selection.map(tr.doc, tr.mapping));
    this.commit(pageId, tr);
  }

  prepareAppend(pageId: string, nodes: JsonNode[]): JsonNode {
    const state = this.preparePage(pageId);
    const added = Fragment.fromArray(nodes.map((n) => state.schema.nodeFromJSON(n)));
    const doc = state.tr.insert(appendAt(state.doc, added), added).doc;
    doc.check();
    return doc.toJSON() as JsonNode;
  }

  prepareDocument(content: JsonNode[]): JsonNode {
    const doc = this.live().schema.nodeFromJSON({ type: "doc", content });
    doc.check();
    return doc.toJSON() as JsonNode;
  }

  appendBlocks(pageId: string, nodes: JsonNode[], replace = false): void {
    const size = this.preparePage(pageId).doc.content.size;
    const target = replace ? { pageId, position: 0, end: size } : { pageId, position: null };
    this.insertDropped(target, nodes);
  }

  reachable(pageId: string): boolean {
    return pageId === this.shown || this.kept.has(pageId) || !!this.source.documentForPage(pageId);
  }

  // Inserts at the target, leaving out file cards already on the page; answers the duplicates.
  insertDropped(target: InsertTarget, nodes: JsonNode[]): string[] {
    const editor = this.live();
    if (!this.reachable(target.pageId)) throw new Error(PAGE_UNAVAILABLE);
    const state = this.preparePage(target.pageId);
    const { accepted, duplicates } = fileModule.uniqueFiles(state.doc.toJSON() as JsonNode, nodes);
    if (target.pageId === this.shown) this.flashCards(duplicates);
    if (accepted.length > 0) {
      const identified = this.source.identified
        ? identifyDocument({ type: "doc", content: accepted }).content!
        : accepted;
      const content: PmNode[] = identified.map((n) => editor.schema.nodeFromJSON(n));
      const from = target.position ?? appendAt(state.doc, Fragment.fromArray(content));
      const to = target.end ?? from;
      this.commit(target.pageId, closeHistory(state.tr).replaceWith(from, to, content));
    }
    return duplicates;
  }

  // The shown page's cards for these references come into view and flash.
  private flashCards(refIds: string[]): void {
    if (refIds.length === 0) return;
    const view = this.live().view;
    const wanted = new Set(refIds);
    view.state.doc.descendants((node, pos) => {
      if (node.type.name !== "file" || !wanted.has(String(node.attrs["refId"]))) return;
      flashCard(view.nodeDOM(pos) as Element | null);
    });
  }

  private commit(pageId: string, tr: Transaction): void {
    const editor = this.live();
    if (pageId === this.shown) {
      editor.view.dispatch(tr);
      editor.view.dispatch(closeHistory(editor.state.tr));
      return;
    }
    const kept = this.kept.get(pageId)!;
    let state = kept.state.apply(tr);
    state = state.apply(closeHistory(state.tr));
    kept.state = state;
    this.source.ondocument(pageId, state.doc.toJSON() as JsonNode);
  }

  // Images still waiting for an asset at this address become the text typed for them, on every
  // page held here, outside the undo history: a save found that the store can't import them.
  retype(address: string, text: string): void {
    const editor = this.editor;
    if (!editor) return;
    const shown = retyping(editor.state, address, text);
    if (shown) editor.view.dispatch(shown);
    for (const [pageId, kept] of this.kept) {
      const tr = retyping(kept.state, address, text);
      if (!tr) continue;
      kept.state = kept.state.apply(tr);
      this.source.ondocument(pageId, kept.state.doc.toJSON() as JsonNode);
    }
  }

  // Swaps the shown page: keeps the leaving page's state and scroll offset, answers the target's
  // scroll offset (0 for a page shown for the first time).
  activate(pageId: string, scroll: number): number {
    const editor = this.live();
    if (pageId === this.shown && !this.shownStale) return scroll;
    if (pageId === this.shown) {
      this.shownStale = false;
      const { document } = this.firstDocument(pageId);
      const doc = editor.schema.nodeFromJSON(document);
      editor.view.updateState(EditorState.create({ doc, plugins: editor.state.plugins }));
      return 0;
    }
    const target = this.preparePage(pageId);
    const offset = this.kept.get(pageId)?.scroll ?? 0;
    this.kept.delete(pageId);
    const leaving = this.shown;
    this.kept.set(leaving, { state: editor.state, scroll });
    this.source.ondocument(leaving, editor.state.doc.toJSON() as JsonNode);
    this.shown = pageId;
    editor.view.updateState(target);
    return offset;
  }

  // Whether showing this page changes anything: another page, or the shown one made stale.
  needsActivation(pageId: string): boolean {
    return pageId !== this.shown || this.shownStale;
  }

  invalidate(ids: readonly string[]): boolean {
    for (const id of ids) this.kept.delete(id);
    if (ids.includes(this.shown)) this.shownStale = true;
    return this.shownStale;
  }
}

function retyping(state: EditorState, address: string, text: string): Transaction | null {
  const tr = state.tr;
  state.doc.descendants((node, pos) => {
    if (node.type.name !== "image" || node.attrs["src"] !== address || node.attrs["assetId"])
      return;
    const blockId = node.attrs["blockId"] as string | null;
    const paragraph = state.schema.nodes["paragraph"]!.create({ blockId }, state.schema.text(text));
    tr.replaceWith(tr.mapping.map(pos), tr.mapping.map(pos + node.nodeSize), paragraph);
  });
  return tr.docChanged ? tr.setMeta("addToHistory", false) : null;
}

// Pending insertion targets on the shown page follow every change: starts stay after inserted
// text, an end never falls before its start.
export function mapTargets(targets: Iterable<InsertTarget>, tr: Transaction, shown: string) {
  for (const target of targets) {
    if (target.pageId !== shown || target.position === null) continue;
    const start = tr.mapping.map(target.position, 1);
    const end = target.end === undefined ? undefined : tr.mapping.map(target.end, -1);
    target.position = start;
    if (end !== undefined) target.end = Math.max(start, end);
  }
}
