// Thin wrappers of the update commands. They are untracked: a pending install stays open while
// the windows save, and must not hold up their own wait for tracked commands.
import { invoke, listen } from "../bridge/invoke";
import type { UpdateStatus } from "./update-record";

export const updateStatus = () => invoke("update_status");
export const updateCheck = () => invoke("update_check");
export const updateAutomatic = (enabled: boolean) => invoke("update_automatic", { enabled });
export const updateDownload = () => invoke("update_download");
export const updateInstall = () => invoke("update_install");

export async function updateSaved(id: number, saved: boolean): Promise<void> {
  await invoke("update_saved", { id, saved });
}

export async function onUpdateState(handler: (status: UpdateStatus) => void) {
  return listen("update-state", handler);
}
