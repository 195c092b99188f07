// The link picker's state: the daily pages when there is no query, else the island's link
// query, paged with "load more". Only the newest answer counts. `onchange` redraws the view.
export interface LinkCandidate {
  id: string;
  title: string;
  summary: string;
  archived?: boolean;
}

export type QueryLinks = (
  source: string,
  query: string,
  includeArchived: boolean,
  offset: number,
) => Promise<{ items: LinkCandidate[]; more: boolean }>;

export const SEARCHING = "正在搜索…";
export const NO_NOTES = "没有匹配的便笺";
export const PAGE_CHANGED_CHOOSE = "页面已改变，请重新选择";
export const MAX_QUERY = 128;

export class LinkPickerState {
  query = "";
  archived = false;
  items: LinkCandidate[] = [];
  more = false;
  status = "";
  highlighted = 0;
  private serial = 0;

  constructor(
    private readonly source: string,
    private readonly directory: () => LinkCandidate[],
    private readonly queryLinks: QueryLinks | undefined,
    private readonly onchange: () => void,
  ) {}

  async search(append = false): Promise<void> {
    const serial = ++this.serial;
    const query = this.query.trim();
    if (!query && !this.archived) {
      this.items = this.directory().filter((page) => page.id !== this.source);
      this.more = false;
      this.status = this.items.length ? "" : NO_NOTES;
      return this.onchange();
    }
    if (!this.queryLinks) return;
    this.status = SEARCHING;
    this.onchange();
    try {
      const offset = append ? this.items.length : 0;
      const answer = await this.queryLinks(this.source, query, this.archived, offset);
      if (serial !== this.serial) return;
      this.items = append ? [...this.items, ...answer.items] : answer.items;
      this.more = answer.more;
      this.status = this.items.length ? "" : NO_NOTES;
      if (!append) this.highlighted = 0;
    } catch (error) {
      if (serial !== this.serial) return;
      this.status = error instanceof Error ? error.message : String(error);
    }
    this.onchange();
  }

  move(step: 1 | -1): void {
    const last = this.items.length - 1;
    if (step > 0 && this.highlighted >= last && this.more) {
      void this.search(true);
      return;
    }
    this.highlighted = Math.max(0, Math.min(last, this.highlighted + step));
    this.onchange();
  }
}
