// The search popup's state: query, results in pages of 50, the selected hit and its preview, and
// the direct mode that shows one archived page. Every step that awaits the host carries a serial;
// an answer whose serial is stale changes nothing. A plain state machine on the page's thread:
// the component draws it after `changed` and lends it the focus and scroll operations.
import type { NoteLinkMetadata } from "../bridge/commands";
import { CompositionGuard } from "../shared/input";
import type { Hit, Results, Target } from "./records";

export const MAX_QUERY = 170;
export const PAGE_SIZE = 50;
export const ARCHIVE_CHANGED = "归档便笺已改变，请重新打开";

export interface PopupHost {
  prepare(): Promise<void>;
  search(query: string, archived: boolean, offset: number): Promise<Results>;
  target(id: string, state: string, revision: number): Promise<Target>;
  metadata(ids: string[]): Promise<NoteLinkMetadata[]>;
  navigate(hit: Hit, target: Target, query: string): Promise<boolean>;
  restore(): void;
  restoreArchive(hit: Hit): Promise<void>;
  resize(details: boolean): void;
}

// What the component does for the popup once it has drawn the change.
export interface PopupView {
  rendered(): Promise<void>;
  scrollTop(): number;
  scrollTo(top: number): void;
  focus(what: "query" | "close" | "back" | { result: string }): void;
}

export interface Preview {
  hit: Hit;
  target: Target;
}

function text(error: unknown): string {
  const value = typeof error === "string" ? error : error instanceof Error ? error.message : "";
  return (value || String(error)).replace(/^Error: /, "");
}

export class SearchPopup {
  query = "";
  archived = false;
  results: Hit[] = [];
  more = false;
  searching = false;
  busy = false;
  opened = false;
  error = "";
  previewError = "";
  selected: Hit | null = null;
  preview: Preview | null = null;
  direct: string | null = null;
  readonly guard = new CompositionGuard();
  private serial = 0;
  private busySerial = 0;
  private previewSerial = 0;
  private savedScroll: number | null = null;
  // Set while Back moves the focus onto the hit it left: that focus shows the results, not the
  // preview again.
  private returning = false;

  constructor(
    private readonly host: PopupHost,
    private readonly view: PopupView,
    private readonly changed: () => void = () => {},
  ) {}

  get details(): boolean {
    return this.selected !== null && this.direct === null;
  }

  protects(event?: KeyboardEvent | null): boolean {
    return this.guard.protects(event, this.busy);
  }

  private clearSelection(): void {
    this.previewSerial += 1;
    this.selected = null;
    this.preview = null;
    this.previewError = "";
  }

  private sized(): void {
    if (this.opened) this.host.resize(this.details);
  }

  async search(options: { append?: boolean; refresh?: boolean } = {}): Promise<void> {
    const serial = ++this.serial;
    const { query, archived } = this;
    const append = options.append === true;
    const refresh = options.refresh === true;
    if (!append) {
      const had = this.selected !== null;
      this.clearSelection();
      if (had) this.sized();
    }
    if (!append && !refresh) {
      this.savedScroll = null;
      this.view.scrollTo(0);
    }
    const pages = refresh ? Math.max(1, Math.ceil(this.results.length / PAGE_SIZE)) : 1;
    this.searching = true;
    this.error = "";
    this.changed();
    const stale = () => serial !== this.serial || !this.opened;
    try {
      await this.host.prepare();
      if (stale()) return;
      let answer = await this.host.search(query, archived, append ? this.results.length : 0);
      if (stale()) return;
      const gathered = [...answer.items];
      for (let loaded = 1; loaded < pages && answer.more; loaded += 1) {
        answer = await this.host.search(query, archived, gathered.length);
        if (stale()) return;
        gathered.push(...answer.items);
      }
      this.results = append ? [...this.results, ...gathered] : gathered;
      this.more = answer.more;
      this.changed();
      await this.view.rendered();
      if (this.savedScroll !== null && serial === this.serial) {
        this.view.scrollTo(this.savedScroll);
      }
    } catch (error) {
      if (serial !== this.serial) return;
      this.error = text(error);
      this.results = [];
      this.more = false;
    } finally {
      if (serial === this.serial) {
        this.searching = false;
        this.changed();
      }
    }
  }

  async previewHit(hit: Hit): Promise<void> {
    if (this.returning || this.searching || this.busy || this.protects()) return;
    if (this.selected?.pageId === hit.pageId && !this.previewError) return;
    const serial = ++this.previewSerial;
    if (this.selected === null) this.savedScroll = this.view.scrollTop();
    this.selected = hit;
    this.preview = null;
    this.previewError = "";
    this.sized();
    this.changed();
    try {
      const target = await this.host.target(hit.pageId, hit.state, hit.revision);
      if (this.opened && serial === this.previewSerial) this.preview = { hit, target };
    } catch (error) {
      if (serial === this.previewSerial) this.previewError = text(error);
    }
    this.changed();
  }

  async openHit(hit: Hit): Promise<void> {
    if (this.searching || this.busy || this.protects()) return;
    const serial = ++this.serial;
    const busy = ++this.busySerial;
    this.busy = true;
    this.error = "";
    this.changed();
    try {
      await this.host.prepare();
      const target = await this.host.target(hit.pageId, hit.state, hit.revision);
      if (!this.opened || serial !== this.serial) return;
      if (hit.state === "archived") {
        this.previewSerial += 1;
        if (this.selected === null) this.savedScroll = this.view.scrollTop();
        this.selected = hit;
        this.preview = { hit, target };
        this.previewError = "";
        this.sized();
        return;
      }
      await this.host.navigate(hit, target, this.query);
      if (serial === this.serial) this.opened = false;
    } catch (error) {
      if (serial !== this.serial) return;
      const failure = text(error);
      this.busy = false;
      await this.search({ refresh: true });
      this.error = failure;
    } finally {
      if (busy === this.busySerial) this.busy = false;
      this.changed();
      await this.view.rendered();
      if (this.opened && this.preview && serial === this.serial) this.view.focus("back");
    }
  }

  async restoreArchived(): Promise<void> {
    const preview = this.preview;
    if (!preview || this.busy) return;
    const serial = this.serial;
    const busy = ++this.busySerial;
    this.busy = true;
    this.changed();
    try {
      await this.host.restoreArchive(preview.hit);
      if (serial === this.serial) {
        this.opened = false;
        this.clearSelection();
      }
    } catch (error) {
      if (serial === this.serial) this.error = text(error);
    } finally {
      if (busy === this.busySerial) this.busy = false;
      this.changed();
    }
  }

  async back(toField = false): Promise<void> {
    const id = this.selected?.pageId;
    this.clearSelection();
    this.sized();
    this.changed();
    await this.view.rendered();
    if (this.savedScroll !== null) this.view.scrollTo(this.savedScroll);
    const present = this.results.some((hit) => hit.pageId === id);
    this.returning = true;
    try {
      this.view.focus(toField || !id || !present ? "query" : { result: id });
    } finally {
      this.returning = false;
    }
  }

  async show(direct: string | null): Promise<void> {
    this.direct = direct;
    this.busySerial += 1;
    this.busy = false;
    this.searching = false;
    this.clearSelection();
    if (direct === null) {
      this.opened = true;
      this.sized();
      this.changed();
      await this.view.rendered();
      this.view.focus("query");
      if (this.savedScroll !== null) this.view.scrollTo(this.savedScroll);
      await this.search({ refresh: true });
      return;
    }
    const serial = ++this.serial;
    this.opened = true;
    this.error = "";
    this.previewError = "";
    this.sized();
    this.changed();
    try {
      const [meta] = await this.host.metadata([direct]);
      if (serial !== this.serial || !this.opened) return;
      if (!meta || meta.state !== "archived") {
        this.error = ARCHIVE_CHANGED;
      } else {
        const hit: Hit = { ...meta, summary: "", state: "archived" };
        this.selected = hit;
        // The page's own failure shows in its pane, whose retry asks for the direct page again.
        try {
          const target = await this.host.target(hit.pageId, hit.state, hit.revision);
          if (serial !== this.serial || !this.opened) return;
          this.preview = { hit, target };
        } catch (error) {
          if (serial === this.serial) this.previewError = text(error);
        }
      }
    } catch (error) {
      if (serial === this.serial) this.error = text(error);
    }
    this.changed();
    await this.view.rendered();
    if (serial === this.serial && this.opened) this.view.focus("close");
  }

  hide(): void {
    this.serial += 1;
    this.busySerial += 1;
    this.busy = false;
    this.opened = false;
    this.clearSelection();
    this.searching = false;
    this.changed();
  }

  reset(): void {
    this.hide();
    this.query = "";
    this.archived = false;
    this.results = [];
    this.more = false;
    this.savedScroll = null;
    this.error = "";
    this.guard.end(Number.NEGATIVE_INFINITY);
    this.changed();
  }

  close(): void {
    if (this.protects() || this.busy) return;
    this.serial += 1;
    this.opened = false;
    this.clearSelection();
    this.searching = false;
    this.changed();
    this.host.restore();
  }

  // The buttons' "重试": the direct page again, else the list.
  retry(): void {
    if (this.direct !== null) void this.show(this.direct);
    else void this.search({ refresh: true });
  }

  retryPreview(): void {
    if (this.direct !== null) void this.show(this.direct);
    else if (this.selected) {
      const hit = this.selected;
      this.previewError = "x"; // lets previewHit fetch the same hit again
      void this.previewHit(hit);
    }
  }

  input(value: string, composing: boolean): void {
    this.query = value.slice(0, MAX_QUERY);
    if (!composing && !this.guard.composing) void this.search();
  }

  compositionEnd(): void {
    this.guard.end();
    void this.search();
  }

  setArchived(on: boolean): void {
    this.archived = on;
    void this.search();
  }

  focusQuery(): void {
    this.view.focus("query");
  }

  focusResult(index: number): void {
    const hit = this.results[index];
    if (hit) this.view.focus({ result: hit.pageId });
  }

  clear(): void {
    this.query = "";
    this.view.focus("query");
    void this.search();
  }
}

export type KeyPlace = { kind: "query" } | { kind: "result"; index: number } | { kind: "other" };

// The panel's keys. Answers true when the event was handled (and should not go further).
export function popupKey(
  popup: SearchPopup,
  event: KeyboardEvent,
  at: KeyPlace,
  isFind: (event: KeyboardEvent) => boolean,
): boolean {
  if (popup.guard.protects(event)) {
    event.stopPropagation();
    return false;
  }
  const previewing = popup.selected !== null && popup.direct === null;
  if (event.key === "Escape") {
    event.stopPropagation();
    if (popup.busy) return true;
    if (previewing) void popup.back();
    else popup.close();
    return true;
  }
  if (isFind(event) && popup.direct === null) {
    if (previewing) void popup.back(true);
    else popup.focusQuery();
    return true;
  }
  if (popup.searching || popup.busy) return false;
  const last = popup.results.length - 1;
  if (event.key === "ArrowDown" && at.kind !== "other" && last >= 0) {
    const next = at.kind === "query" ? 0 : Math.min(last, at.index + 1);
    popup.focusResult(next);
    return true;
  }
  if (event.key === "ArrowUp" && at.kind === "result") {
    if (at.index === 0) popup.focusQuery();
    else popup.focusResult(at.index - 1);
    return true;
  }
  if (event.key === "Enter" && at.kind === "query") {
    const hit = popup.selected ?? popup.results[0];
    if (hit) void popup.openHit(hit);
    return true;
  }
  return false;
}
