// The island view's calls to the note store: the save port of the page store and the page reader,
// with the editor's conversions around storage (image sources become asset ids on the way in and
// are cleared on the way out; colours are normalised).
import { trackedInvoke } from "../bridge/invoke";
import { pageForEditor, pageForSave, type EditorPage } from "../editor/convert";
import type { SavePort } from "./store";
import type { Page } from "./records";

// A page in the store's form: what every command that takes a page sends.
export const storedPage = (page: Page): Promise<Page> => pageForSave(page as Page & EditorPage);

export const storePort: SavePort = {
  save: async (requestId, page) =>
    trackedInvoke("storage_save", { requestId, page: await storedPage(page) }),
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
