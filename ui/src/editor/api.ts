// The editor's API object, handed to the island view through `onready`.
import type { EditorState, Transaction } from "@tiptap/pm/state";
import type { AgentEdit } from "./applier";
import type { JsonNode } from "./json";
import type { InsertTarget, PageStates } from "./pages";

export interface EditorApi {
  activatePage(pageId: string): void;
  invalidatePages(ids: readonly string[]): void;
  preparePage(pageId: string): EditorState;
  prepareEdit(pageId: string, edit: AgentEdit): Transaction;
  applyEdit(pageId: string, transaction: Transaction): void;
  prepareAppend(pageId: string, nodes: JsonNode[]): JsonNode;
  prepareDocument(content: JsonNode[]): JsonNode;
  appendBlocks(pageId: string, nodes: JsonNode[], replace?: boolean): void;
  // Answers the reference ids of file cards left out because the page already had them.
  insertDropped(target: InsertTarget, nodes: JsonNode[]): string[];
  canSwitch(): boolean;
  isImporting(): boolean;
  setReadOnly(flag: boolean): void;
  protectsInput(event?: KeyboardEvent | null): boolean;
  consumeEscape(event: KeyboardEvent): boolean;
  // The search window's cooperation: menus away before it opens, its terms shown after.
  prepareSearch(): void;
  locateSearch(terms: string[], fileNames: ReadonlyMap<string, string>): void;
  clearSearchHighlight(): void;
  scrollToTop(): void;
  // The insertion point for a drop at this pointer position; a drop line shows it.
  dropAnchor(x: number, y: number): number;
  clearDrop(): void;
  trackDrop(target: InsertTarget): () => void;
  focus(): void;
}

type PageOperations = Pick<
  EditorApi,
  | "invalidatePages"
  | "preparePage"
  | "prepareEdit"
  | "applyEdit"
  | "prepareAppend"
  | "prepareDocument"
  | "appendBlocks"
  | "insertDropped"
>;

// The operations that the page states answer by themselves.
export function pageOperations(pages: PageStates): PageOperations {
  return {
    invalidatePages: (ids) => void pages.invalidate(ids),
    preparePage: (id) => pages.preparePage(id),
    prepareEdit: (id, edit) => pages.prepareEdit(id, edit),
    applyEdit: (id, tr) => pages.applyEdit(id, tr),
    prepareAppend: (id, nodes) => pages.prepareAppend(id, nodes),
    prepareDocument: (content) => pages.prepareDocument(content),
    appendBlocks: (id, nodes, replace) => pages.appendBlocks(id, nodes, replace),
    insertDropped: (target, nodes) => pages.insertDropped(target, nodes),
  };
}
