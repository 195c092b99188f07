// The page's half of the wire: every command the pages call and every event the host sends, with
// their argument and answer shapes. A command whose `args` is `Bytes` travels as a raw body.
import type { Appearance, SystemTheme } from "../shared/appearance-record";
import type { Action, Reply, Resumed } from "../lab/contract";
import type {
  Collection,
  MoveChange,
  OrganizationListing,
  StoredPage,
} from "../shared/organization-record";
import type { UpdateStatus } from "../shared/update-record";
import type { JsonNode } from "../editor/json";
import type { Change, Changed, Index, Page, Receipt, Settings } from "../island/records";
import type { IslandLayout, LifecycleStatus, MotionAction } from "../island/layout-record";
import type {
  ClipDetail,
  ClipListing,
  ClipMaterial,
  ClipMode,
  ClipSession,
  ClipSide,
} from "../clipboard/records";
import type { Anchor, Material, Results, SearchAction, Show, Target } from "../search/records";
import type { PreviewLayout } from "../preview/geometry";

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

// The icon library's and the settings window's records.
export interface LibraryEntry {
  id: string;
  name: string;
  assetId: string | null;
  emoji: string | null;
  columns: number;
  delays: number[];
  scale: number;
  x: number;
  y: number;
  tint: string | null;
  poster: number;
  revision: number;
}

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

export interface MaterialStatus {
  requestedMaterial: string;
  effectiveMaterial: string;
  fallback: string | null;
}

export interface ImportedIcon {
  assetId: string;
  columns: number;
  delays: number[];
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
  storage_import: { args: Bytes; result: string };
  image_import: { args: Bytes; result: ImportedImage };
  storage_thumbnail: { args: { id: string; pixelWidth?: number }; result: ArrayBuffer };
  files_info: { args: { ids: string[] }; result: FileRef[] };
  files_action: {
    args: { ids: string[]; action: "open" | "reveal" | "copy" | "drag" };
    result: string;
  };
  files_choose: { args: { referenceOnly: boolean }; result: FileInput | null };
  files_paste: { args: { ticket?: string }; result: FileInput | null };
  clipboard_has_files: { args: None; result: boolean };
  collect_snapshot: {
    args: { sequence: number };
    result: { text: string; html: string; images: ImportedImage[] };
  };
  preview_open: { args: { id: string }; result: null };
  preview_current: { args: None; result: { token: number; width: number; height: number } };
  preview_prepare: { args: None; result: PreviewLayout };
  preview_asset: { args: { token: number }; result: ArrayBuffer };
  preview_region: {
    args: { token: number; bounds: [number, number, number, number] };
    result: [number, number, number, number] | null;
  };
  preview_press: { args: None; result: null };
  preview_material: {
    args: { token: number; rect: [number, number, number, number]; dpi: number; cached: boolean };
    result: ArrayBuffer;
  };
  preview_material_stop: { args: None; result: null };
  "plugin:window|minimize": { args: None; result: null };
  "plugin:window|is_minimized": { args: None; result: boolean };
  "plugin:window|outer_position": { args: None; result: { x: number; y: number } };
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
  configure_island: {
    args: { edge: string; expanded: boolean; monitor?: number };
    result: IslandLayout;
  };
  lifecycle_status: { args: None; result: LifecycleStatus };
  lifecycle_saved: { args: { token: number }; result: null };
  lifecycle_idle: { args: None; result: null };
  lifecycle_drag: { args: { active: boolean }; result: null };
  system_ready: { args: None; result: null };
  system_action: { args: { action: string; bestEffortFocus?: boolean }; result: unknown };
  agent_ready: { args: { closing: boolean }; result: null };
  agent_progress: { args: { requestId: string; outcome: AgentOutcome }; result: null };
  agent_resolve: { args: { requestId: string; outcome: AgentOutcome }; result: null };
  agent_validate: { args: { page: Page }; result: null };
  agent_query: { args: AgentQuery; result: AgentListing };
  agent_document: { args: { id: string; deleted: boolean }; result: AgentDocument | null };
  link_status: { args: None; result: LinkPromptStatus };
  link_collection_done: { args: None; result: null };
  link_click: { args: { generation: number; action: LinkClick }; result: null };
  clipboard_ready: { args: None; result: ClipSession | null };
  clipboard_show: { args: { session: number; advance: number; animate: boolean }; result: null };
  clipboard_close: { args: { session: number }; result: null };
  clipboard_list: {
    args: { session: number; query: string; count: number };
    result: ClipListing;
  };
  clipboard_layout: { args: { session: number; expanded: boolean }; result: ClipSide };
  clipboard_material: { args: { session: number }; result: ClipMaterial };
  clipboard_detail: { args: { session: number; id: number }; result: ClipDetail };
  clipboard_image: { args: { session: number; id: number; full: boolean }; result: ArrayBuffer };
  clipboard_request_access: { args: { session: number }; result: null };
  clipboard_use: {
    args: { session: number; ids: number[]; mode: ClipMode };
    result: { warning: string | null };
  };
  "plugin:window|start_dragging": { args: None; result: null };
  search_open: { args: { archive: string | null; anchor: Anchor | null }; result: null };
  search_ready: { args: None; result: Show | null };
  search_request: { args: { action: SearchAction }; result: null };
  search_resolve: { args: { id: number; outcome: { error: string | null } }; result: null };
  search_resize: { args: { details: boolean; expected: number }; result: Material };
  search_close: { args: { reset: boolean; focus: boolean; expected?: number }; result: null };
  note_search: { args: { query: string; archived: boolean; offset: number }; result: Results };
  note_search_target: { args: { id: string; state: string; revision: number }; result: Target };
  note_link_query: {
    args: {
      source: string;
      query: string;
      archived: boolean;
      offset: number;
      live: LinkOverlay[];
    };
    result: { items: LinkListing[]; more: boolean; nextOffset?: number | null };
  };
  note_link_create: {
    args: { page: Page; base: number; target: string; block: string };
    result: null;
  };
  note_link_confirm: {
    args: { page: Page; target: string; block: string };
    result: boolean;
  };
  // The settings window's own.
  "plugin:app|version": { args: None; result: string };
  "plugin:window|toggle_maximize": { args: None; result: null };
  "plugin:window|is_maximized": { args: None; result: boolean };
  settings_info: { args: None; result: Settings };
  font_families: { args: None; result: string[] };
  window_controls: { args: None; result: WindowControls };
  window_configure: { args: { change: WindowChange }; result: WindowControls };
  clipboard_settings: { args: None; result: HistorySettings };
  clipboard_configure: {
    args: { limit: number; confirmed: HistorySettings | null };
    result: { settings: HistorySettings; saved: boolean; removeCount: number };
  };
  system_status: { args: None; result: SystemStatus };
  system_configure: { args: Bindings; result: SystemStatus };
  system_autostart: { args: { enabled: boolean }; result: SystemStatus };
  system_shortcut_recording: { args: { recording: boolean }; result: null };
  link_configure: { args: { enabled: boolean }; result: LinkPromptStatus };
  agent_installation: { args: { bundle?: string }; result: string };
  organization_request: {
    args: { change: SettingsChange };
    result: { undo: string | null; error: string | null };
  };
  appearance_material_status: { args: None; result: MaterialStatus };
  icon_library_list: { args: None; result: LibraryEntry[] };
  icon_library_import: { args: Bytes; result: ImportedIcon };
  icon_library_save: {
    args: { entry: LibraryEntry; revision: number };
    result: { entry: LibraryEntry; appearance: Appearance };
  };
  icon_library_delete: {
    args: { id: string; revision: number };
    result: { entry: LibraryEntry; appearance: Appearance };
  };
}

// One unsaved page as the island holds it, for the link-target query.
export interface LinkOverlay {
  pageId: string;
  title: string;
  revision: number;
  text: string;
  files: string[];
}

export interface LinkListing {
  pageId: string;
  title: string;
  summary: string;
  state?: string;
  revision?: number;
}

// The copied-link prompt, as the host publishes it.
export type LinkPhase = "none" | "topPrompt" | "sideIcon" | "sideCard";
export type LinkClick = "card" | "dismiss" | "open";
export interface LinkPromptStatus {
  enabled: boolean;
  configurationError: boolean;
  generation: number;
  phase: LinkPhase;
  domain: string;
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
  "system-collect-request": number;
  "shell-return-focus": null;
  "shell-capture-focus": null;
  "lifecycle-state": LifecycleStatus;
  "lifecycle-focus": null;
  "island-layout": IslandLayout;
  "island-error": string;
  "link-prompt": LinkPromptStatus;
  "window-blur": null;
  "window-moved": { x: number; y: number };
  "preview-changed": number;
  "preview-close": [number, boolean];
  "preview-material-dirty": null;
  "window-resized": { width: number; height: number };
  "clipboard-show": ClipSession;
  "clipboard-hide": ClipSession;
  "clipboard-advance": ClipSession;
  "clipboard-material": { session: number; material: ClipMaterial };
  "clipboard-history-state": unknown;
  "search-material": { session: number; material: Material };
  "search-show": Show;
  "search-hide": { reset: boolean; session: number };
  "search-outside": { focus: boolean; session: number };
  "search-visibility": { opened: boolean; session: number };
  "search-request": { id: number; session: number; action: SearchAction };
  "search-return-focus": number;
  "note-links-purged": null;
  "settings-navigate": string | { section: string; pageId?: string };
  "organization-changed": unknown;
  "system-shortcut-recorded": string;
  "appearance-material-status": MaterialStatus;
}

export type CommandName = keyof Commands;
export type ArgsOf<K extends CommandName> = Commands[K]["args"];
export type ResultOf<K extends CommandName> = Commands[K]["result"];
export type EventName = keyof Events;
