// The icon library's records and commands as the pages use them.
import { trackedInvoke } from "../bridge/invoke";

export type { LibraryEntry } from "../bridge/commands";

export const SHEET_FAILED = "图标素材无法读取，请重新导入。";
export const ENTRY_FAILED = "图标无法读取，请重新选择。";
export const ASSET_FAILED = "当前图标无法读取，暂时显示默认便笺图标。可以重新导入或恢复默认。";
export const ASSET_BROKEN = "当前图标无法显示，请重新导入。";

export const libraryEntry = (id: string) => trackedInvoke("icon_library_get", { id });

// The bytes of an icon asset as an object URL that has decoded; the caller revokes it.
export async function iconImage(id: string): Promise<string> {
  const bytes = await trackedInvoke("icon_asset", { id });
  const url = URL.createObjectURL(new Blob([bytes], { type: "image/png" }));
  try {
    const image = new Image();
    image.src = url;
    await image.decode();
    return url;
  } catch (error) {
    URL.revokeObjectURL(url);
    throw error;
  }
}
