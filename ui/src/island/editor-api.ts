// What the island view asks of the mounted editor. Until one is mounted the view holds none and
// every check below counts as passed.
export interface EditorApi {
  activatePage(id: string): void;
  invalidatePages(ids: readonly string[]): void;
  setReadOnly(flag: boolean): void;
  canSwitch(): boolean;
  isImporting(): boolean;
  focus(): void;
}
