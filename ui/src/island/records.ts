// The note store's records as the island view holds them.
import type { StoredPage } from "../shared/organization-record";

export type Page = StoredPage;

export interface PageInfo {
  pageId: string;
  title: string;
  summary: string;
}

// The view reads and writes only currentPage, window and material; the rest travels unchanged.
export interface Settings {
  currentPage?: string | null;
  window?: unknown;
  material?: string | null;
  [key: string]: unknown;
}

export interface Index {
  pages: PageInfo[];
  settings: Settings;
  warning: string | null;
}

export interface Receipt {
  requestId: string;
  pageId: string;
  revision: number;
}

export type Change =
  | { kind: "reorder"; ids: string[] }
  | {
      kind: "move";
      id: string;
      revision: number;
      from: string;
      to: string;
      blank: string;
    }
  | { kind: "undo"; token: string };

export interface Changed {
  index: Index;
  undo: string | null;
  changedIds: string[];
  open: string | null;
  page: { pageId: string; revision: number; state: string; title: string } | null;
}

export interface SaveStatus {
  error: string;
  dirty: number;
  saving: boolean;
  // A retry may help: false while every failure is a refusal that only another edit can mend.
  retry: boolean;
}
