// What the island view asks of the mounted editor: a part of the editor's own API, so that the
// two can't drift apart. Until one is mounted the view holds none and every check counts as
// passed.
import type { EditorApi as MountedEditor } from "../editor/api";

export type EditorApi = Pick<
  MountedEditor,
  | "activatePage"
  | "invalidatePages"
  | "setReadOnly"
  | "canSwitch"
  | "isImporting"
  | "focus"
  | "prepareSearch"
  | "locateSearch"
  | "clearSearchHighlight"
  | "scrollToTop"
  | "dropAnchor"
  | "clearDrop"
  | "trackDrop"
  | "insertDropped"
>;
