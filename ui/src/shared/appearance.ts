// The appearance as the host stores it: reading, subscribing and saving, all as tracked commands.
import { listen, trackedInvoke } from "../bridge/invoke";
import type { Appearance } from "./appearance-record";

export function getAppearance(): Promise<Appearance> {
  return trackedInvoke("appearance_get");
}

export function setAppearance(appearance: Appearance, reselectMaterial: boolean) {
  return trackedInvoke("appearance_set", { appearance, reselectMaterial });
}

export function iconAsset(id: string): Promise<ArrayBuffer> {
  return trackedInvoke("icon_asset", { id });
}

// Records arrive from the event and from the first read; a lower revision than one already
// passed on is dropped, so an event that overtakes the read is not undone by it.
export async function subscribeAppearance(
  onRecord: (record: Appearance) => void,
): Promise<() => void> {
  let highest = -1;
  const take = (record: Appearance) => {
    if (record.revision < highest) return;
    highest = record.revision;
    onRecord(record);
  };
  const unlisten = listen("appearance-changed", take);
  try {
    take(await getAppearance());
  } catch (error) {
    unlisten();
    throw error;
  }
  return unlisten;
}
