// What the island view asks of the mounted editor. Until one is mounted the view holds none and
// every check below counts as passed.
import type { JsonNode } from "../editor/json";
import type { DropTarget } from "./drops";

export interface EditorApi {
  activatePage(id: string): void;
  invalidatePages(ids: readonly string[]): void;
  setReadOnly(flag: boolean): void;
  canSwitch(): boolean;
  isImporting(): boolean;
  focus(): void;
  // The search window's cooperation: menus away before it opens, its terms shown after.
  prepareSearch(): void;
  locateSearch(terms: string[], fileNames: ReadonlyMap<string, string>): void;
  clearSearchHighlight(): void;
  scrollToTop(): void;
  // Drops: the insertion point under the pointer (with its drop line), and the insert itself.
  dropAnchor(x: number, y: number): number;
  clearDrop(): void;
  trackDrop(target: DropTarget): () => void;
  insertDropped(target: DropTarget, nodes: JsonNode[]): string[];
}
