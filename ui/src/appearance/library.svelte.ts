// The icon library as the appearance page holds it: the entries, the working copy of the
// editor, imports and deletions. Counters drop the answers of older loads and imports.
import { trackedInvoke } from "../bridge/invoke";
import type { LibraryEntry } from "../icons/library";
import type { Preferences } from "./preferences";
import { defaultIconName, newEntry } from "./choices";

export const MAX_IMPORT_BYTES = 8_388_608;
const text = (failure: unknown) => (failure instanceof Error ? failure.message : String(failure));

export class Library {
  entries = $state<LibraryEntry[]>([]);
  loaded = $state(false);
  working = $state<LibraryEntry | null>(null);
  deleting = $state<LibraryEntry | null>(null);
  busy = $state(false);
  playing = $state(false);
  error = $state("");
  #loads = 0;
  #imports = 0;
  // An import is on its way; cancelling the editor drops it and ends the busy state with it.
  #importing = false;
  #open = true;

  constructor(private readonly preferences: Preferences) {}

  close(): void {
    this.#open = false;
  }

  async load(): Promise<void> {
    const mine = ++this.#loads;
    try {
      const entries = await trackedInvoke("icon_library_list");
      if (mine !== this.#loads || !this.#open) return;
      this.entries = entries;
      this.loaded = true;
    } catch (failure) {
      if (mine === this.#loads && this.#open) this.error = text(failure);
    }
  }

  edit(entry: LibraryEntry): void {
    this.working = structuredClone($state.snapshot(entry));
    this.playing = true;
    this.error = "";
  }

  cancelEdit(): void {
    ++this.#imports;
    if (this.#importing) this.busy = false;
    this.#importing = false;
    this.working = null;
    this.error = "";
  }

  async importFile(file: File): Promise<void> {
    const mine = ++this.#imports;
    this.busy = true;
    this.#importing = true;
    this.error = "";
    try {
      if (file.size > MAX_IMPORT_BYTES) throw new Error("请选择不超过 8 MB 的素材。");
      const sheet = await trackedInvoke("icon_library_import", await file.arrayBuffer());
      if (mine !== this.#imports || !this.#open) return;
      const base = this.working ?? newEntry(defaultIconName(file.name));
      this.working = { ...base, ...sheet, emoji: null, scale: 1, x: 0, y: 0, poster: 0 };
      this.playing = true;
    } catch (failure) {
      if (mine === this.#imports) this.error = text(failure);
    } finally {
      if (mine === this.#imports) {
        this.busy = false;
        this.#importing = false;
      }
    }
  }

  addEmoji(emoji: string): void {
    this.working = { ...newEntry("Emoji"), emoji };
    this.playing = true;
  }

  async save(): Promise<void> {
    const entry = this.working;
    if (!entry || this.busy || entry.name.trim() === "") return;
    this.busy = true;
    this.error = "";
    try {
      const answer = await trackedInvoke("icon_library_save", {
        entry: $state.snapshot(entry) as LibraryEntry,
        revision: this.preferences.current().value.revision,
      });
      this.preferences.accept(answer.appearance);
      this.working = null;
      await this.load();
    } catch (failure) {
      this.error = `未能保存，原图标保持不变。${text(failure)}`;
    } finally {
      this.busy = false;
    }
  }

  async remove(): Promise<void> {
    const entry = this.deleting;
    if (!entry || this.busy) return;
    this.busy = true;
    this.error = "";
    try {
      const answer = await trackedInvoke("icon_library_delete", {
        id: entry.id,
        revision: this.preferences.current().value.revision,
      });
      this.preferences.accept(answer.appearance);
      this.deleting = null;
      await this.load();
    } catch (failure) {
      this.error = `删除未完成。${text(failure)}`;
    } finally {
      this.busy = false;
    }
  }
}
