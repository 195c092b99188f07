// One open collection of the privacy category (the archive or recently deleted): its paged,
// searchable list, the read-only reader and the change requests that the main window carries
// out. Counters drop answers of older loads; leaving forgets the query, entries and timers.
import type {
  OrganizationEntry,
  OrganizationListing,
  StoredPage,
} from "../shared/organization-record";
import { moveChange } from "../shared/organization";
import type { BrowsedCollection, SettingsChange } from "./records";

export const QUERY_LIMIT = 512;
export const QUERY_TOO_LONG = "搜索词过长，请精简至 512 个字符以内。";
const RELOAD_DELAY_MS = 180;
const FEEDBACK_MS = 8000;

export interface CollectionApi {
  list(state: BrowsedCollection, query: string, offset: number): Promise<OrganizationListing>;
  page(id: string, state: BrowsedCollection): Promise<StoredPage>;
  request(change: SettingsChange): Promise<{ undo: string | null; error: string | null }>;
}

// Where the view moves the focus after a step; every hook is optional.
export interface CollectionFocus {
  title?(): void;
  entry?(pageId: string): void;
  firstEntryOrQuery?(): void;
  restoreScroll?(top: number): void;
  scrollTop?(): number;
}

export interface Reader {
  entry: OrganizationEntry;
  page: StoredPage | null;
}

export interface Feedback {
  text: string;
  token: string | null;
}

const text = (failure: unknown) => (typeof failure === "string" ? failure : String(failure));
export const queryTooLong = (query: string) => [...query].length > QUERY_LIMIT;

export class CollectionBrowser {
  collection = $state<BrowsedCollection | null>(null);
  query = $state("");
  entries = $state<OrganizationEntry[]>([]);
  more = $state(false);
  loading = $state(false);
  error = $state("");
  reader = $state<Reader | null>(null);
  inFlight = $state(false);
  feedback = $state<Feedback | null>(null);
  // The reader's "more" menu, which Escape closes first.
  menuOpen = $state(false);

  #listLoads = 0;
  #readerLoads = 0;
  #opens = 0;
  #reloadTimer: ReturnType<typeof setTimeout> | undefined;
  #feedbackTimer: ReturnType<typeof setTimeout> | undefined;
  #listScroll = 0;
  // The page that the kept undo token would move back.
  #tokenPage: string | null = null;

  constructor(
    private readonly api: CollectionApi,
    public focus: CollectionFocus = {},
  ) {}

  get tooLong(): boolean {
    return queryTooLong(this.query);
  }

  // Opens a collection with its first list page and, with a page id, that page in the reader.
  async open(collection: BrowsedCollection, pageId: string | null = null): Promise<void> {
    this.close();
    const open = ++this.#opens;
    this.collection = collection;
    await this.loadList(false);
    if (!pageId || open !== this.#opens || this.collection !== collection) return;
    try {
      const page = await this.api.page(pageId, collection);
      if (open !== this.#opens || this.collection !== collection) return;
      const entry: OrganizationEntry = {
        pageId: page.pageId,
        title: page.title,
        summary: "",
        revision: page.revision,
        date: 0,
        from: null,
        thumbnail: null,
      };
      this.openReader(entry);
    } catch (failure) {
      if (open === this.#opens) this.error = text(failure);
    }
  }

  close(): void {
    ++this.#opens;
    ++this.#listLoads;
    ++this.#readerLoads;
    clearTimeout(this.#reloadTimer);
    this.collection = null;
    this.query = "";
    this.entries = [];
    this.more = false;
    this.loading = false;
    this.error = "";
    this.reader = null;
    this.menuOpen = false;
    // The undo belongs to the bar of the view that made the change.
    this.dismissFeedback();
  }

  async loadList(more: boolean): Promise<void> {
    const collection = this.collection;
    if (!collection || this.tooLong) return;
    const load = ++this.#listLoads;
    this.loading = true;
    this.error = "";
    try {
      const offset = more ? this.entries.length : 0;
      const listing = await this.api.list(collection, this.query, offset);
      if (load !== this.#listLoads) return;
      this.entries = more ? [...this.entries, ...listing.items] : listing.items;
      this.more = listing.more;
    } catch (failure) {
      if (load === this.#listLoads) this.error = text(failure);
    } finally {
      if (load === this.#listLoads) this.loading = false;
    }
  }

  setQuery(query: string): void {
    clearTimeout(this.#reloadTimer);
    ++this.#listLoads;
    ++this.#readerLoads;
    this.query = query;
    this.reader = null;
    this.entries = [];
    this.more = false;
    this.error = "";
    this.loading = !this.tooLong;
    if (this.tooLong) return;
    this.#reloadTimer = setTimeout(() => void this.loadList(false), RELOAD_DELAY_MS);
  }

  openReader(entry: OrganizationEntry): void {
    const collection = this.collection;
    if (!collection) return;
    const load = ++this.#readerLoads;
    if (!this.reader) this.#listScroll = this.focus.scrollTop?.() ?? 0;
    this.reader = { entry, page: null };
    this.error = "";
    this.focus.title?.();
    this.api.page(entry.pageId, collection).then(
      (page) => {
        if (load === this.#readerLoads && this.reader) this.reader = { entry, page };
      },
      (failure) => {
        if (load === this.#readerLoads) this.error = text(failure);
      },
    );
  }

  closeReader(): void {
    const entry = this.reader?.entry;
    ++this.#readerLoads;
    this.reader = null;
    this.menuOpen = false;
    this.focus.restoreScroll?.(this.#listScroll);
    if (entry) this.focus.entry?.(entry.pageId);
  }

  // Retry: the reader page when a reader is open, else the list.
  retry(): void {
    if (this.reader) this.openReader(this.reader.entry);
    else void this.loadList(false);
  }

  moveBack = () => this.#move("daily");
  deletePage = () => this.#move("deleted");
  restore = () => this.#move("restore");

  #move(to: "daily" | "deleted" | "restore"): Promise<void> {
    const page = this.reader?.page;
    const from = this.collection;
    if (!page || !from) return Promise.resolve();
    return this.send(moveChange(page, from, to));
  }

  undo(): Promise<void> {
    const token = this.feedback?.token;
    if (!token) return Promise.resolve();
    return this.send({ kind: "undo", token });
  }

  dismissFeedback(): void {
    clearTimeout(this.#feedbackTimer);
    this.feedback = null;
  }

  async send(change: SettingsChange): Promise<void> {
    if (this.inFlight) return;
    this.inFlight = true;
    this.error = "";
    const collection = this.collection;
    const changed = change.kind === "move" ? change.id : this.#tokenPage;
    try {
      const answer = await this.api.request(change);
      if (answer.error) throw answer.error;
      this.#showFeedback(change, answer.undo);
      this.#tokenPage = answer.undo ? changed : null;
      if (!collection || this.collection !== collection) return;
      if (this.reader && this.reader.entry.pageId === changed) this.reader = null;
      await this.loadList(false);
      if (!this.reader) this.focus.firstEntryOrQuery?.();
    } catch (failure) {
      this.error = text(failure);
    } finally {
      this.inFlight = false;
    }
  }

  #showFeedback(change: SettingsChange, token: string | null): void {
    let message = "已移回日常便笺";
    if (change.kind === "undo") message = "已撤销";
    else if (change.to === "deleted") message = "已移到最近删除";
    else if (change.to === "restore") message = "已恢复到原归属";
    clearTimeout(this.#feedbackTimer);
    this.feedback = { text: message, token };
    this.#feedbackTimer = setTimeout(() => (this.feedback = null), FEEDBACK_MS);
  }

  // The main window changed the collections: reload unless this window's own request runs.
  changedElsewhere(): void {
    if (!this.collection || this.inFlight) return;
    ++this.#readerLoads;
    this.reader = null;
    void this.loadList(false);
  }
}
