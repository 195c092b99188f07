// The island view's calls to the note store: the save port of the page store and the page reader,
// with the editor's conversions around storage (image sources become asset ids on the way in and
// are cleared on the way out; colours are normalised).
import { trackedInvoke } from "../bridge/invoke";
import { pageForEditor, pageForSave, type EditorPage } from "../editor/convert";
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

export const readPage = async (id: string): Promise<Page> => {
  const page = await trackedInvoke("storage_page", { id });
  return pageForEditor(page as Page & EditorPage);
};

// Host refusals arrive as plain strings, page-side failures as errors.
export function failureText(error: unknown): string {
  const text = error instanceof Error ? error.message : String(error);
  return text.replace(/^Error: /, "");
}
