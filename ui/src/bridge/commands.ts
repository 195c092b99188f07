// The page's half of the wire: every command the pages call and every event the host sends, with
// their argument and answer shapes. A command whose `args` is `Bytes` travels as a raw body.
import type { Appearance, SystemTheme } from "../shared/appearance-record";
import type { Action, Reply, Resumed } from "../lab/contract";
import type { OrganizationListing, StoredPage, Collection } from "../shared/organization-record";
import type { UpdateStatus } from "../shared/update-record";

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
}

export interface Events {
  "appearance-changed": Appearance;
  "appearance-system-theme": SystemTheme;
  "update-prepare": number;
  "update-ended": number;
  "update-state": UpdateStatus;
}

export type CommandName = keyof Commands;
export type ArgsOf<K extends CommandName> = Commands[K]["args"];
export type ResultOf<K extends CommandName> = Commands[K]["result"];
export type EventName = keyof Events;
