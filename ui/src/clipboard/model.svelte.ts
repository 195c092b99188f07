// The clipboard window's state: sessions announced by the host, the listing and its search,
// selection, the preview pane and the uses of a selection. Every answer is checked against the
// session (and a request counter) before it is applied, so a late answer never changes a newer
// state. The view renders this and forwards input; it holds no state of its own.
import { listen, trackedInvoke } from "../bridge/invoke";
import { subscribeAppearance } from "../shared/appearance";
import type {
  ClipDetail,
  ClipEntry,
  ClipMaterial,
  ClipMode,
  ClipSession,
  ClipSide,
} from "./records";

export const LIST_COUNT = 5000;
export const SEARCH_DELAY_MS = 65;
export const HIDE_DELAY_MS = 110;
export const COLLAPSE_DELAY_MS = 100;

export interface Selection {
  ids: number[];
  focus: number | null;
  anchor: number | null;
}

export interface ModelHooks {
  // Called after the state asks for it; the view does the DOM work.
  focusSearch(): void;
  scrollTop(): void;
  revealFocused(): void;
  tick(): Promise<void>;
  frame(): Promise<void>;
}

const emptySelection = (): Selection => ({ ids: [], focus: null, anchor: null });

function text(error: unknown): string {
  return typeof error === "string" ? error : error instanceof Error ? error.message : String(error);
}

export class ClipboardModel {
  session = $state(0);
  opened = $state(false);
  visible = $state(false);
  busy = $state(false);
  loading = $state(false);
  error = $state("");
  restriction = $state("");
  entries = $state<ClipEntry[]>([]);
  selection = $state<Selection>(emptySelection());
  query = $state("");
  listedQuery = $state("");
  material = $state<ClipMaterial>("black");
  expanded = $state(false);
  previewMounted = $state(false);
  revealed = $state(false);
  side = $state<ClipSide>("right");
  detail = $state<ClipDetail | null>(null);
  detailLoading = $state(false);
  detailError = $state("");
  fullImage = $state<string | null>(null);
  animations = $state(true);

  composing = false;
  compositionEnd = 0;
  private advanceTarget = 0;
  private advanceUsed = 0;
  private pendingAdvance: ClipSession | null = null;
  private listCounter = 0;
  private materialCounter = 0;
  private detailCounter = 0;
  private listPending = false;
  private loadedDetail: number | null = null;
  private hideTimer: ReturnType<typeof setTimeout> | undefined;
  private searchTimer: ReturnType<typeof setTimeout> | undefined;
  private collapseTimer: ReturnType<typeof setTimeout> | undefined;
  private layoutChain: Promise<void> = Promise.resolve();
  private cleanups: Array<() => void> = [];
  private torn = false;

  constructor(private readonly hooks: ModelHooks) {}

  get motionAllowed(): boolean {
    const reduced =
      typeof matchMedia === "function" && matchMedia("(prefers-reduced-motion: reduce)").matches;
    return this.animations && !reduced;
  }

  // The results shown belong to the query in the field.
  get settled(): boolean {
    return !this.listPending && this.listedQuery === this.query;
  }

  async start(): Promise<void> {
    const keep = (unlisten: () => void) => {
      if (this.torn) unlisten();
      else this.cleanups.push(unlisten);
    };
    keep(listen("clipboard-show", (s) => this.openSession(s)));
    keep(listen("clipboard-hide", (s) => this.onHide(s)));
    keep(listen("clipboard-advance", (s) => this.onAdvance(s)));
    keep(
      listen("clipboard-material", (m) => {
        if (!this.opened || m.session !== this.session) return;
        this.materialCounter += 1;
        this.material = m.material;
      }),
    );
    keep(
      listen("clipboard-history-state", () => {
        if (this.opened && !this.busy) void this.list(this.session, false);
      }),
    );
    try {
      keep(await subscribeAppearance((record) => (this.animations = record.animations)));
      const open = await trackedInvoke("clipboard_ready");
      if (open) await this.openSession(open);
    } catch (error) {
      this.error = text(error);
    }
  }

  stop(): void {
    this.torn = true;
    for (const cleanup of this.cleanups.splice(0)) cleanup();
    this.clearTimers(true);
    this.listCounter += 1;
    this.resetDetail();
  }

  private clearTimers(hide: boolean): void {
    if (hide) clearTimeout(this.hideTimer);
    clearTimeout(this.searchTimer);
    clearTimeout(this.collapseTimer);
  }

  async openSession(s: ClipSession): Promise<void> {
    if (s.session < this.session) return;
    if (s.session === this.session && this.opened) {
      this.advanceTarget = Math.max(this.advanceTarget, s.advance);
      this.applyAdvances();
      return;
    }
    this.clearTimers(true);
    this.session = s.session;
    const pending = this.pendingAdvance;
    this.advanceTarget = Math.max(
      s.advance,
      pending && pending.session === s.session ? pending.advance : 0,
    );
    if (pending && pending.session <= s.session) this.pendingAdvance = null;
    this.advanceUsed = 0;
    this.listCounter += 1;
    this.opened = true;
    this.visible = this.busy = this.expanded = this.previewMounted = this.revealed = false;
    this.side = "right";
    this.selection = emptySelection();
    this.query = this.listedQuery = this.error = this.restriction = "";
    this.entries = [];
    this.hooks.scrollTop();
    this.composing = false;
    this.compositionEnd = 0;
    this.resetDetail();
    const session = s.session;
    void this.list(session, true);
    await this.fetchMaterial(session);
    if (!this.on(session)) return;
    await this.hooks.tick();
    try {
      await trackedInvoke("clipboard_show", {
        session,
        advance: s.advance,
        animate: this.motionAllowed,
      });
    } catch {
      this.hide(session);
      return;
    }
    if (!this.on(session)) return;
    this.hooks.focusSearch();
    await this.hooks.frame();
    if (this.on(session)) this.visible = true;
  }

  private on(session: number): boolean {
    return this.opened && this.session === session;
  }

  onAdvance(s: ClipSession): void {
    if (s.session < this.session) return;
    if (s.session > this.session || !this.opened) {
      const pending = this.pendingAdvance;
      if (!pending || pending.session < s.session) this.pendingAdvance = s;
      else if (pending.session === s.session && s.advance > pending.advance)
        this.pendingAdvance = s;
      return;
    }
    this.advanceTarget = Math.max(this.advanceTarget, s.advance);
    this.applyAdvances();
  }

  private applyAdvances(): void {
    if (!this.opened || this.busy || !this.settled) return;
    const n = this.advanceTarget - this.advanceUsed;
    if (n <= 0) return;
    this.advanceUsed = this.advanceTarget;
    if (this.composing || this.entries.length === 0) return;
    const at = this.indexOf(this.selection.focus);
    const next = Math.min(this.entries.length - 1, (at < 0 ? -1 : at) + n);
    const id = this.entries[next]!.id;
    this.selection = { ids: [id], focus: id, anchor: id };
    if (this.expanded) void this.loadDetail();
    this.hooks.revealFocused();
  }

  onHide(s: ClipSession): void {
    if (s.session !== this.session) return;
    this.hide(s.session);
  }

  private hide(session: number): void {
    this.opened = false;
    this.visible = false;
    this.listCounter += 1;
    this.materialCounter += 1;
    this.detailCounter += 1;
    this.clearTimers(false);
    clearTimeout(this.hideTimer);
    this.hideTimer = setTimeout(() => {
      if (this.on(session)) return;
      this.entries = [];
      this.previewMounted = false;
      this.resetDetail();
    }, HIDE_DELAY_MS);
  }

  close(): void {
    if (!this.opened) return;
    const session = this.session;
    this.hide(session);
    void trackedInvoke("clipboard_close", { session }).catch(() => {});
  }

  async list(session: number, reset: boolean): Promise<void> {
    this.listCounter += 1;
    const counter = this.listCounter;
    const query = this.query;
    this.loading = true;
    this.listPending = true;
    try {
      const listing = await trackedInvoke("clipboard_list", {
        session,
        query,
        count: LIST_COUNT,
      });
      if (!this.on(session) || counter !== this.listCounter) return;
      const focusBefore = this.selection.focus;
      const hadSelection = this.selection.ids.length > 0;
      this.restriction = listing.restriction ?? "";
      this.entries = listing.entries;
      this.listedQuery = query;
      if (reset) this.hooks.scrollTop();
      const listed = new Set(listing.entries.map((e) => e.id));
      const selected = new Set(this.selection.ids);
      const ids = listing.entries.filter((e) => selected.has(e.id)).map((e) => e.id);
      const focus =
        this.selection.focus !== null && listed.has(this.selection.focus)
          ? this.selection.focus
          : (ids[0] ?? null);
      const anchor =
        this.selection.anchor !== null && listed.has(this.selection.anchor)
          ? this.selection.anchor
          : focus;
      this.selection = { ids, focus, anchor };
      if (reset && listing.entries.length > 0) {
        const first = listing.entries[0]!.id;
        this.selection = { ids: [first], focus: first, anchor: first };
      }
      this.error =
        hadSelection && !reset && this.selection.ids.length === 0 ? "所选记录已不在当前列表中" : "";
      if (this.expanded && this.selection.focus !== focusBefore) void this.loadDetail();
    } catch (error) {
      if (this.on(session) && counter === this.listCounter) this.error = text(error);
    } finally {
      if (this.session === session && counter === this.listCounter) {
        this.loading = false;
        this.listPending = false;
        this.applyAdvances();
      }
    }
  }

  setQuery(value: string): void {
    this.query = value;
    this.listCounter += 1;
    this.loading = true;
    this.listPending = true;
    clearTimeout(this.searchTimer);
    const session = this.session;
    this.searchTimer = setTimeout(() => {
      if (this.on(session)) void this.list(session, true);
    }, SEARCH_DELAY_MS);
  }

  // The field's text as typed: an input method's text still being composed is no query yet.
  input(value: string, composing: boolean): void {
    if (!composing && !this.composing) this.setQuery(value);
  }

  startComposition(): void {
    this.composing = true;
  }

  // The composed text is committed: it becomes the query.
  endComposition(value: string, now: number = performance.now()): void {
    this.composing = false;
    this.compositionEnd = now;
    if (value !== this.query) this.setQuery(value);
  }

  retry(): void {
    if (this.opened) void this.list(this.session, true);
  }

  private indexOf(id: number | null): number {
    return id === null ? -1 : this.entries.findIndex((e) => e.id === id);
  }

  get selectable(): boolean {
    return !this.busy && this.settled;
  }

  select(id: number, toggle: boolean, range: boolean): void {
    if (!this.selectable) return;
    const at = this.indexOf(id);
    if (at < 0) return;
    const { ids, anchor } = this.selection;
    const anchorAt = this.indexOf(anchor);
    if (range && anchorAt >= 0) {
      const [from, to] = anchorAt <= at ? [anchorAt, at] : [at, anchorAt];
      const chosen = new Set(this.entries.slice(from, to + 1).map((e) => e.id));
      if (toggle) for (const old of ids) chosen.add(old);
      this.selection = { ids: this.inOrder(chosen), focus: id, anchor };
    } else if (toggle) {
      const chosen = new Set(ids);
      if (chosen.has(id)) chosen.delete(id);
      else chosen.add(id);
      const list = this.inOrder(chosen);
      this.selection = { ids: list, focus: chosen.has(id) ? id : (list[0] ?? null), anchor: id };
    } else {
      this.selection = { ids: [id], focus: id, anchor: id };
    }
    if (this.expanded) void this.loadDetail();
    this.hooks.focusSearch();
    this.hooks.revealFocused();
  }

  private inOrder(ids: Set<number>): number[] {
    return this.entries.filter((e) => ids.has(e.id)).map((e) => e.id);
  }

  selectAll(): void {
    if (!this.selectable || this.entries.length === 0) return;
    const first = this.entries[0]!.id;
    this.selection = {
      ids: this.entries.map((e) => e.id),
      focus: this.selection.focus ?? first,
      anchor: this.selection.anchor ?? first,
    };
  }

  // Moves the focus to `index` (clamped); with `extend` the range grows from the anchor.
  moveTo(index: number, extend: boolean, add: boolean): void {
    if (!this.selectable || this.entries.length === 0) return;
    const at = Math.max(0, Math.min(this.entries.length - 1, index));
    this.select(this.entries[at]!.id, add, extend || add);
  }

  moveBy(step: number, extend: boolean, add: boolean): void {
    const at = this.indexOf(this.selection.focus);
    this.moveTo(at < 0 ? (step > 0 ? 0 : this.entries.length - 1) : at + step, extend, add);
  }

  async use(mode: ClipMode): Promise<void> {
    if (this.busy || !this.settled || this.selection.ids.length === 0 || !this.opened) return;
    const chosen = new Set(this.selection.ids);
    const ids = this.entries.filter((e) => chosen.has(e.id)).map((e) => e.id);
    const session = this.session;
    this.busy = true;
    this.error = "";
    try {
      const answer = await trackedInvoke("clipboard_use", { session, ids, mode });
      if (this.session === session && answer.warning) this.error = answer.warning;
    } catch (error) {
      if (this.on(session)) this.error = text(error);
    } finally {
      if (this.session === session) this.busy = false;
    }
  }

  // Selects only the row at `index` and pastes it.
  useRow(index: number): void {
    const entry = this.entries[index];
    if (!entry || !this.selectable) return;
    this.select(entry.id, false, false);
    void this.use("paste");
  }

  async requestAccess(): Promise<void> {
    if (this.busy || !this.opened) return;
    const session = this.session;
    this.busy = true;
    try {
      await trackedInvoke("clipboard_request_access", { session });
      if (this.session === session) void this.list(session, false);
    } catch (error) {
      if (this.session === session) this.error = text(error);
    } finally {
      if (this.session === session) this.busy = false;
    }
  }

  setExpanded(expanded: boolean): void {
    if (expanded === this.expanded || (expanded && this.busy)) return;
    clearTimeout(this.collapseTimer);
    this.expanded = expanded;
    if (expanded) {
      const reuse =
        this.previewMounted &&
        this.loadedDetail === this.selection.focus &&
        this.detail !== null &&
        !this.detailLoading &&
        !this.detailError;
      this.previewMounted = true;
      this.layout();
      if (!reuse) void this.loadDetail();
    } else {
      this.revealed = false;
      this.detailCounter += 1;
      const collapse = () => {
        this.previewMounted = false;
        this.resetDetail();
        this.layout();
        void this.hooks.tick().then(() => {
          if (this.opened && !this.expanded) this.hooks.focusSearch();
        });
      };
      if (this.motionAllowed && this.side !== "overlay")
        this.collapseTimer = setTimeout(collapse, COLLAPSE_DELAY_MS);
      else collapse();
    }
    this.hooks.focusSearch();
  }

  private layout(): void {
    const session = this.session;
    const expanded = this.expanded;
    this.layoutChain = this.layoutChain.then(async () => {
      if (!this.opened || this.session !== session || this.expanded !== expanded) return;
      try {
        const side = await trackedInvoke("clipboard_layout", { session, expanded });
        if (!this.on(session) || this.expanded !== expanded) return;
        this.side = side;
        await this.fetchMaterial(session);
        if (this.on(session) && this.expanded === expanded) this.revealed = expanded;
      } catch (error) {
        if (this.session === session) this.error = text(error);
      }
    });
  }

  async fetchMaterial(session: number): Promise<void> {
    this.materialCounter += 1;
    const counter = this.materialCounter;
    try {
      const material = await trackedInvoke("clipboard_material", { session });
      if (this.on(session) && counter === this.materialCounter) this.material = material;
    } catch {
      if (this.on(session) && counter === this.materialCounter) this.material = "black";
    }
  }

  resetDetail(): void {
    this.detailCounter += 1;
    if (this.fullImage) URL.revokeObjectURL(this.fullImage);
    this.fullImage = null;
    this.detail = null;
    this.detailError = "";
    this.detailLoading = false;
  }

  async loadDetail(): Promise<void> {
    this.resetDetail();
    const id = this.selection.focus;
    if (!this.expanded || id === null || !this.opened) return;
    const session = this.session;
    const counter = this.detailCounter;
    const valid = () =>
      this.on(session) &&
      this.expanded &&
      counter === this.detailCounter &&
      this.selection.focus === id;
    this.detailLoading = true;
    try {
      const detail = await trackedInvoke("clipboard_detail", { session, id });
      if (!valid()) return;
      this.detail = detail;
      const entry = this.entries.find((e) => e.id === id);
      if (entry?.dimensions) {
        const png = await trackedInvoke("clipboard_image", { session, id, full: true });
        if (!valid()) return;
        this.fullImage = URL.createObjectURL(new Blob([png], { type: "image/png" }));
      }
      this.loadedDetail = id;
    } catch (error) {
      if (valid()) this.detailError = text(error);
    } finally {
      if (valid()) this.detailLoading = false;
    }
  }
}
