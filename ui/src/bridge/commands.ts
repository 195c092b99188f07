// The page's half of the wire: every command the pages call and every event the host sends, with
// their argument and answer shapes. A command whose `args` is `Bytes` travels as a raw body.
import type { Appearance, SystemTheme } from "../shared/appearance-record";
import type { Action, Reply, Resumed } from "../lab/contract";
import type { OrganizationListing, StoredPage, Collection } from "../shared/organization-record";
import type { UpdateStatus } from "../shared/update-record";
import type { JsonNode } from "../editor/json";
import type { LibraryEntry } from "../icons/library";
import type { Change, Changed, Index, Page, Receipt, Settings } from "../island/records";
import type { IslandLayout, LifecycleStatus, MotionAction } from "../island/layout-record";

export type Bytes = ArrayBuffer | ArrayBufferView;
type None = Record<string, never>;

export interface SessionInfo {
  platform: string;
  profile: string;
  identifier: string;
  dataRoot: string;
  window: string;
  storage: string;
  automation: boolean;
  processId: number;
}

// The editor's file and image commands.
export interface FileRef {
  refId: string;
  name: string;
  path: string;
  available: boolean;
}

export interface FileInput {
  nodes: JsonNode[];
  files: FileRef[];
}

export interface ImportedImage {
  assetId: string;
  width: number;
  height: number;
}

export interface NoteLinkMetadata {
  pageId: string;
  title: string;
  state: "daily" | "archived" | "deleted" | "missing";
  revision: number;
}

// The agent's requests as the island executes them, and the host's page queries for them.
export interface AgentOutcome {
  state: string;
  data: unknown;
  error: { category: string; message: string } | null;
}

export interface AgentOverlay {
  pageId: string;
  title: string;
  revision: number;
  text: string;
  files: string[];
}

export interface AgentQuery {
  query: string;
  scope: string;
  offset: number;
  limit: number;
  live: AgentOverlay[];
}

export interface AgentListing {
  items: { pageId: string; title: string; summary: string; revision: number; state: string }[];
  more: boolean;
  nextOffset: number | null;
}

export interface AgentDocument {
  page: Page;
  state: string;
  from: string | null;
}

export interface AgentRequestEvent {
  requestId: string;
  expiresAt: number;
  operation: { type: string; [key: string]: unknown };
  attachments: FileInput | null;
}

export interface Commands {
  session_info: { args: None; result: SessionInfo };
  resume_sample: { args: None; result: Resumed };
  dispatch: { args: { action: Action }; result: Reply };
  open_lab_window: { args: { label: "settings" | "preview" }; result: null };
  close_window: { args: { preview?: [number, boolean] | null }; result: null };
  appearance_get: { args: None; result: Appearance };
  appearance_set: {
    args: { appearance: Appearance; reselectMaterial: boolean };
    result: Appearance;
  };
  appearance_system_theme: { args: None; result: SystemTheme };
  icon_asset: { args: { id: string }; result: ArrayBuffer };
  icon_library_get: { args: { id: string }; result: LibraryEntry };
  update_status: { args: None; result: UpdateStatus };
  update_check: { args: None; result: UpdateStatus };
  update_automatic: { args: { enabled: boolean }; result: UpdateStatus };
  update_download: { args: None; result: UpdateStatus };
  update_install: { args: None; result: UpdateStatus };
  update_saved: { args: { id: number; saved: boolean }; result: null };
  organization_list: {
    args: { state: Collection; query: string; offset: number };
    result: OrganizationListing;
  };
  organization_page: { args: { id: string; state: Collection }; result: StoredPage };
  storage_import: { args: Bytes; result: ImportedImage };
  image_import: { args: Bytes; result: ImportedImage };
  storage_thumbnail: { args: { id: string; pixelWidth?: number }; result: ArrayBuffer };
  files_info: { args: { ids: string[] }; result: FileRef[] };
  files_action: {
    args: { ids: string[]; action: "open" | "reveal" | "copy" | "drag" };
    result: string;
  };
  files_choose: { args: { referenceOnly: boolean }; result: FileInput | null };
  files_paste: { args: { ticket?: string }; result: FileInput | null };
  preview_open: { args: { id: string }; result: null };
  image_drag: { args: { id: string }; result: null };
  open_web_link: { args: { url: string }; result: null };
  note_link_metadata: { args: { ids: string[] }; result: NoteLinkMetadata[] };
  storage_index: { args: None; result: Index };
  storage_page: { args: { id: string }; result: Page };
  storage_save: { args: { requestId: string; page: Page }; result: Receipt };
  storage_settings: { args: { settings: Settings }; result: null };
  storage_finish_exit: { args: None; result: null };
  organization_apply: { args: { change: Change; silent: boolean }; result: Changed };
  organization_resolve: {
    args: { id: number; outcome: { undo: string | null; error: string | null } };
    result: null;
  };
  organization_focus: { args: None; result: null };
  organization_maintain: { args: None; result: unknown };
  settings_open: { args: { section: string; pageId?: string }; result: null };
  island_layout: { args: None; result: IslandLayout };
  motion_action: { args: { action: MotionAction }; result: null };
  lifecycle_status: { args: None; result: LifecycleStatus };
  lifecycle_saved: { args: { token: number }; result: null };
  lifecycle_idle: { args: None; result: null };
  system_ready: { args: None; result: null };
  system_action: { args: { action: string; bestEffortFocus?: boolean }; result: unknown };
  agent_ready: { args: { closing: boolean }; result: null };
  agent_progress: { args: { requestId: string; outcome: AgentOutcome }; result: null };
  agent_resolve: { args: { requestId: string; outcome: AgentOutcome }; result: null };
  agent_validate: { args: { page: Page }; result: null };
  agent_query: { args: AgentQuery; result: AgentListing };
  agent_document: { args: { id: string; deleted: boolean }; result: AgentDocument | null };
}

export interface Events {
  "appearance-changed": Appearance;
  "appearance-system-theme": SystemTheme;
  "update-prepare": number;
  "update-ended": number;
  "update-state": UpdateStatus;
  "storage-exit-request": null;
  "agent-request": AgentRequestEvent;
  "icon-library-changed": null;
  "organization-request": { id: number; change: Change };
  "shell-outside-click": number;
  "system-request": string;
  "shell-return-focus": null;
  "shell-capture-focus": null;
  "lifecycle-state": LifecycleStatus;
  "lifecycle-focus": null;
  "island-layout": IslandLayout;
  "island-error": string;
  "window-blur": null;
  "window-moved": { x: number; y: number };
  "window-resized": { width: number; height: number };
}

export type CommandName = keyof Commands;
export type ArgsOf<K extends CommandName> = Commands[K]["args"];
export type ResultOf<K extends CommandName> = Commands[K]["result"];
export type EventName = keyof Events;
