// What the search window reads from the host: hits, the previewed page and the window's events.
import type { Page } from "../island/records";

export type HitState = "daily" | "archived";

export interface Hit {
  pageId: string;
  title: string;
  summary: string;
  revision: number;
  state: HitState | string;
}

export interface Results {
  items: Hit[];
  more: boolean;
}

// The page as stored, with the names of the files it attaches (reference id → name).
export interface Target {
  page: Page;
  files: Record<string, string>;
}

export type Material = "black" | "glass" | "liquid";

export type SearchAction =
  | { type: "prepare" }
  | { type: "navigate"; id: string; state: string; revision: number; query: string }
  | { type: "restore"; id: string; revision: number };

export interface Show {
  session: number;
  archive: string | null;
}

export interface Anchor {
  x: number;
  y: number;
  width: number;
  height: number;
}
