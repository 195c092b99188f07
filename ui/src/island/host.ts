// The island view's calls to the note store: the save port of the page store and the page reader,
// with the editor's conversions around storage (image sources become asset ids on the way in and
// are cleared on the way out; colours are normalised). Also the island's moves for a file drop.
import { trackedInvoke } from "../bridge/invoke";
import { pageForEditor, pageForSave, type EditorPage } from "../editor/convert";
import type { DropHost } from "./drops";
import type { SavePort } from "./store";
import type { Page } from "./records";

export const storePort: SavePort = {
  save: async (requestId, page) => {
    const stored: Page = await pageForSave(page as Page & EditorPage);
    return trackedInvoke("storage_save", { requestId, page: stored });
  },
  settings: async (settings) => {
    await trackedInvoke("storage_settings", { settings });
  },
};

// A drop expands the island through the lifecycle, which remembers where it was so that a
// full-screen hide in the middle of the drag restores the right state; collapsing is a motion.
export const dropMotion: Pick<DropHost, "expanded" | "end"> = {
  expanded: async (flag) => {
    if (flag) await trackedInvoke("lifecycle_drag", { active: true });
    else await trackedInvoke("motion_action", { action: { type: "target", expanded: false } });
  },
  end: async () => {
    await trackedInvoke("lifecycle_drag", { active: false });
  },
};

export const readPage = async (id: string): Promise<Page> => {
  const page = await trackedInvoke("storage_page", { id });
  return pageForEditor(page as Page & EditorPage);
};

// Host refusals arrive as plain strings, page-side failures as errors.
export function failureText(error: unknown): string {
  const text = error instanceof Error ? error.message : String(error);
  return text.replace(/^Error: /, "");
}
