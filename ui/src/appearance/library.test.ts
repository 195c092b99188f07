import { afterEach, expect, it, vi } from "vitest";
import { deferred, fakeHost } from "../bridge/test-host";
import { Library } from "./library.svelte";
import type { Preferences } from "./preferences";
import type { LibraryEntry } from "../icons/library";

afterEach(() => vi.unstubAllGlobals());

const preferences = { current: () => ({ value: { revision: 3 } }) } as unknown as Preferences;
const file = (name: string, size: number) =>
  ({ name, size, arrayBuffer: async () => new ArrayBuffer(4) }) as File;

it("imports under the size limit, and a cancelled import leaves the library usable", async () => {
  const answer = deferred<unknown>();
  const host = fakeHost({ icon_library_import: () => answer.promise });
  const library = new Library(preferences);

  await library.importFile(file("big.gif", 9_000_000));
  expect(library.error).toBe("请选择不超过 8 MB 的素材。");
  expect(library.busy).toBe(false);
  expect(host.named("icon_library_import")).toHaveLength(0);

  // Replacing the art of an open icon, then cancelling the editor while the file is read.
  library.edit({ id: "i1", name: "猫", revision: 2 } as LibraryEntry);
  const importing = library.importFile(file("cat.anim.gif", 1024));
  await vi.waitFor(() => expect(host.named("icon_library_import")).toHaveLength(1));
  expect(library.busy).toBe(true);
  library.cancelEdit();
  expect(library.busy).toBe(false);
  answer.resolve({ assetId: "a1", columns: 2, delays: [80, 80] });
  await importing;
  expect(library.working).toBeNull();
  expect(library.busy).toBe(false);

  // Without an open icon the import becomes a new one, named after the file.
  await library.importFile(file("cat.anim.gif", 1024));
  expect(library.working).toMatchObject({ id: "", name: "cat.anim", assetId: "a1", columns: 2 });
  expect(library.playing).toBe(true);
});
