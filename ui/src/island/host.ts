// The island view's calls to the note store: the save port of the page store and the page reader.
// The editor's load and save conversions of documents join these once the editor is mounted.
import { trackedInvoke } from "../bridge/invoke";
import type { SavePort } from "./store";
import type { Page } from "./records";

export const storePort: SavePort = {
  save: (requestId, page) => trackedInvoke("storage_save", { requestId, page }),
  settings: async (settings) => {
    await trackedInvoke("storage_settings", { settings });
  },
};

export const readPage = (id: string): Promise<Page> => trackedInvoke("storage_page", { id });

// Host refusals arrive as plain strings, page-side failures as errors.
export function failureText(error: unknown): string {
  const text = error instanceof Error ? error.message : String(error);
  return text.replace(/^Error: /, "");
}
