// Where an address or a "settings-navigate" request takes the settings window.
import type { CategoryId } from "./catalog";
import type { Collection } from "../shared/organization-record";

export interface Destination {
  category: CategoryId;
  licenses: boolean;
  collection: Exclude<Collection, "daily"> | null;
  pageId: string | null;
}

export function destination(section: string | null, pageId: string | null = null): Destination {
  const none = { licenses: false, collection: null, pageId: null };
  switch (section) {
    case "archived":
    case "deleted":
      return { category: "privacy", licenses: false, collection: section, pageId };
    case "licenses":
      return { ...none, category: "about", licenses: true };
    case "about":
    case "general":
      return { ...none, category: section };
    default:
      return { ...none, category: "appearance" };
  }
}

// The payload of "settings-navigate": a bare section text, or {section, pageId}.
export function navigateTarget(payload: unknown): Destination {
  if (typeof payload === "string") return destination(payload);
  if (payload && typeof payload === "object") {
    const { section, pageId } = payload as { section?: unknown; pageId?: unknown };
    return destination(
      typeof section === "string" ? section : null,
      typeof pageId === "string" ? pageId : null,
    );
  }
  return destination(null);
}

export interface EscapeState {
  readerMenuOpen: boolean;
  search: string;
  readerOpen: boolean;
  collectionQuery: string;
  collectionOpen: boolean;
  licenses: boolean;
}

export type EscapeStep =
  | "close-reader-menu"
  | "clear-search"
  | "close-reader"
  | "clear-query"
  | "leave-collection"
  | "leave-licenses"
  | "close-window";

// The first rule that matches wins.
export function escapeStep(state: EscapeState): EscapeStep {
  if (state.readerMenuOpen) return "close-reader-menu";
  if (state.search !== "") return "clear-search";
  if (state.readerOpen) return "close-reader";
  if (state.collectionQuery !== "") return "clear-query";
  if (state.collectionOpen) return "leave-collection";
  if (state.licenses) return "leave-licenses";
  return "close-window";
}
