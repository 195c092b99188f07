// The daily page list and the current page. Pages are read on demand, one read per page in
// flight; of two selections the later wins. Owned by the island view, on the page's one thread.
import type { PageStore } from "./store";
import type { Page, PageInfo } from "./records";

export const PAGE_MISSING = "页面不存在";
export const PAGE_IDENTITY = "页面身份不匹配";
export const PAGE_GONE = "页面已不可用";

export type PageReader = (id: string) => Promise<Page>;

export const blankDocument = () => ({ type: "doc", content: [{ type: "paragraph" }] });

export class PageNavigator {
  items: PageInfo[];
  current: string;
  private intent = 0;
  private readonly loading = new Map<string, Promise<void>>();

  constructor(
    items: PageInfo[],
    current: string | null | undefined,
    private readonly persistence: PageStore,
    private readonly read: PageReader,
  ) {
    this.items = [...items];
    this.current = this.has(current ?? "") ? (current as string) : (items[0]?.pageId ?? "");
  }

  has(id: string): boolean {
    return this.items.some((item) => item.pageId === id);
  }

  // A failed read is never replaced by a blank page: the page stays out of the store, so that
  // nothing can save over it, and the other pages stay reachable.
  ensure(id: string): Promise<void> {
    if (this.persistence.page(id)) return Promise.resolve();
    if (!this.has(id)) return Promise.reject(new Error(PAGE_MISSING));
    const running = this.loading.get(id);
    if (running) return running;
    const load = this.read(id)
      .then((page) => {
        if (page?.pageId !== id) throw new Error(PAGE_IDENTITY);
        if (!this.has(id)) throw new Error(PAGE_GONE);
        this.persistence.loaded(page);
      })
      .finally(() => this.loading.delete(id));
    this.loading.set(id, load);
    return load;
  }

  private makeCurrent(id: string): void {
    this.current = id;
    this.persistence.preferences({ ...this.persistence.settings, currentPage: id });
  }

  async select(id: string): Promise<boolean> {
    const mine = ++this.intent;
    await this.ensure(id);
    if (mine !== this.intent) return false;
    this.makeCurrent(id);
    return true;
  }

  cancelSelection(): void {
    this.intent += 1;
  }

  add(): string {
    this.intent += 1;
    const pageId = crypto.randomUUID();
    this.persistence.seed({
      pageId,
      schemaVersion: 1,
      revision: 1,
      title: "",
      document: blankDocument(),
    });
    this.items = [...this.items, { pageId, title: "", summary: "" }];
    this.makeCurrent(pageId);
    return pageId;
  }

  replace(items: PageInfo[], current: string | null | undefined): void {
    this.items = [...items];
    this.current = this.has(current ?? "") ? (current as string) : (items[0]?.pageId ?? "");
  }
}
