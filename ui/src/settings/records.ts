// Records of the host that the settings window reads and writes.
import type { Collection } from "../shared/organization-record";
import type { MoveChange } from "../shared/organization-record";

export interface WindowMemory {
  monitor: string;
  edge: "top" | "left" | "right";
  floating: boolean;
  width: number;
  height: number;
  [key: string]: unknown;
}

export interface WindowControls {
  memory: WindowMemory;
  monitors: string[];
  sidePosition: number;
  maxWidth: number;
  maxHeight: number;
}

export type WindowChange =
  | { type: "size"; width: number; height: number }
  | { type: "dock"; monitor: string; edge: string; sidePosition: number };

export interface HistorySettings {
  limit: number;
  count: number;
}

export interface Bindings {
  reveal: string;
  collect: string;
  clipboard: string;
}

export interface SystemStatus {
  bindings: Bindings;
  active: string[];
  errors: string[];
  autostart: boolean;
  autostartAllowed: boolean;
  collections: number;
  startup: unknown;
}

export type SettingsChange = MoveChange | { kind: "undo"; token: string };
export type BrowsedCollection = Exclude<Collection, "daily">;

export interface MaterialStatus {
  requestedMaterial: string;
  effectiveMaterial: string;
  fallback: string | null;
}

// The library entry is the icons' own record.
export type { LibraryEntry } from "../icons/library";

export interface ImportedIcon {
  assetId: string;
  columns: number;
  delays: number[];
}
