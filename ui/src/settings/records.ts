// Records of the host that the settings window reads and writes; the bridge declares them.
import type { Collection } from "../shared/organization-record";

export type {
  Bindings,
  HistorySettings,
  ImportedIcon,
  LibraryEntry,
  MaterialStatus,
  SettingsChange,
  SystemStatus,
  WindowChange,
  WindowControls,
  WindowMemory,
} from "../bridge/commands";
export type BrowsedCollection = Exclude<Collection, "daily">;
