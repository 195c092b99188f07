// The island view's page model: loading, the current page, switching, adding, the title, and
// save-and-exit. A plain state machine that the view component draws; it calls `changed` after
// every change of what it shows. Owned by the view, on the page's one thread. After a failed
// load every page operation is refused for the life of the view.
import { trackedInvoke } from "../bridge/invoke";
import { nodeText, type TextTree } from "../shared/organization";
import { CompositionGuard } from "../shared/input";
import type { EditorApi } from "./editor-api";
import { failureText, readPage, storePort } from "./host";
import { PageNavigator, type PageReader } from "./navigator";
import type { Index, PageInfo, SaveStatus } from "./records";
import { PageStore, type SavePort } from "./store";

export const LOAD_FAILED = "无法读取本地便笺，原数据已保留。请保持数据目录不变并检查日志。";
export const OPEN_FAILED = "未能打开此页，当前内容已保留，请重试。";
export const EXIT_REFUSED = {
  agent: "正在保存 Agent 修改，请稍后退出。",
  collecting: "正在收集，请稍后退出",
  input: "请完成当前输入或操作后再退出。",
  organizing: "正在整理页面，请稍后退出。",
  drop: "请等待图片接收完成，或先取消导入，再退出。",
} as const;
// An exit that a page's failed save holds up says which page and why: it waits for a passing
// cause and goes on by itself once the page is saved; a refused page must be edited first.
export const EXIT_WAITING = (page: string, reason: string) =>
  `正在等待「${page}」保存后退出：${reason}。保存成功后将自动退出。`;
export const EXIT_BLOCKED = (page: string, reason: string) =>
  `「${page}」未能保存，暂不能退出：${reason}。请修改此页后再退出。`;
const UNTITLED = "无标题便笺";
const NAME_CHARS = 24;

export interface Entry extends PageInfo {}

// What the view knows of its own work when the exit is asked for.
export interface ExitWork {
  // A linked page being created: the exit waits for it.
  linking?: () => Promise<void> | null;
  collecting?: () => boolean;
  dropActive?: () => boolean;
  // After a failed exit: gives the editor the keys once rendered, when the island is open.
  refocus?: () => void;
}

// What the pager and its page list draw the pages from.
export interface PageRows {
  items: Entry[];
  current: string;
  organizing: boolean;
  readOnly: boolean;
}

export interface SessionHost {
  index: () => Promise<Index>;
  port: SavePort;
  read: PageReader;
}

const defaultHost: SessionHost = {
  index: () => trackedInvoke("storage_index"),
  port: storePort,
  read: readPage,
};

const KEYS_QUIET_MS = 80;
const KEYS_WAIT_MS = 600;

// Resolves once no key arrived for a short while, or after a bound.
async function keysSettled(lastKeyAt: () => number): Promise<void> {
  const start = performance.now();
  while (performance.now() - start < KEYS_WAIT_MS) {
    const quiet = performance.now() - lastKeyAt();
    if (quiet >= KEYS_QUIET_MS) return;
    await new Promise((done) => setTimeout(done, KEYS_QUIET_MS - quiet));
  }
}

export class IslandSession {
  store: PageStore | null = null;
  navigator: PageNavigator | null = null;
  editor: EditorApi | null = null;
  readonly title = new CompositionGuard();
  loading: Promise<void> = Promise.resolve();
  saveStatus: SaveStatus = { error: "", dirty: 0, saving: false, retry: false };
  storageFailed = false;
  exiting = false;
  // An exit held up by a save that time can mend: tried again once every page is saved.
  private exitWaiting: ExitWork | null = null;
  // When the page last saw a key: an exit waits for the keyboard to go quiet, since the host
  // can hand over an exit request before the keys typed just ahead of it.
  lastKeyAt = 0;
  organizing = false;
  // A collected page is being put in place (the editor is read-only meanwhile).
  collecting = false;
  switching = false;
  agentRunning = false;
  handover: number | null = null;
  switchSerial = 0;
  epoch = 0;
  pageMessage = "";
  errorLine = "";
  currentIndex = 0;
  changed: () => void = () => {};
  // Shows the page a switch or an add has made current; `direction` is +1 when it lies after
  // the page shown before, else -1.
  shown: (direction: number) => Promise<void> = async () => {};
  // Ends the title's search highlight, which belongs to the page being left.
  cancelHighlight: () => void = () => {};

  constructor(private readonly host: SessionHost = defaultHost) {}

  start(): Promise<void> {
    this.loading = this.load();
    return this.loading;
  }

  private async load(): Promise<void> {
    try {
      const index = await this.host.index();
      const store = new PageStore(this.host.port, index.settings, (status) => {
        this.saveStatus = status;
        this.resumeExit();
        this.changed();
      });
      this.store = store;
      this.navigator = new PageNavigator(
        index.pages,
        index.settings.currentPage,
        store,
        this.host.read,
      );
      if (index.pages.length === 0) this.navigator.add();
      this.refresh();
      if (index.warning) this.errorLine = index.warning;
    } catch {
      this.storageFailed = true;
      this.errorLine = LOAD_FAILED;
      this.changed();
      return;
    }
    // The current page is read at once; when it can't be, nothing is shown in its place and the
    // other pages stay reachable.
    await this.navigator.ensure(this.navigator.current).catch(() => {
      this.pageMessage = OPEN_FAILED;
    });
    this.changed();
  }

  currentLoaded(): boolean {
    const id = this.navigator?.current ?? "";
    return this.store?.page(id) !== undefined;
  }

  dispose(): void {
    this.store?.dispose();
    this.epoch += 1;
  }

  // An agent's own steps may pass over a running agent request, a collection over its own insert,
  // and a collection already under way over the update hand-over.
  canAct(options: { agent?: boolean; collection?: boolean; handover?: boolean } = {}): boolean {
    return (
      (options.handover === true || this.handover === null) &&
      !this.exiting &&
      (options.agent === true || !this.agentRunning) &&
      !this.organizing &&
      (options.collection === true || !this.collecting) &&
      !this.storageFailed &&
      !this.title.protects() &&
      (this.editor?.canSwitch() ?? true)
    );
  }

  refresh(): void {
    const nav = this.navigator;
    if (!nav) return;
    this.currentIndex = Math.max(
      0,
      nav.items.findIndex((item) => item.pageId === nav.current),
    );
  }

  // Each daily page as the pager and the editor list it: live titles and text where loaded.
  directory(): Entry[] {
    return (this.navigator?.items ?? []).map((item) => {
      const page = this.store?.page(item.pageId);
      if (!page) return { ...item };
      const summary = nodeText(page.document as TextTree).slice(0, 160);
      return { pageId: item.pageId, title: page.title, summary };
    });
  }

  currentTitle(): string {
    const id = this.navigator?.current ?? "";
    return (
      this.store?.page(id)?.title ?? this.navigator?.items.find((i) => i.pageId === id)?.title ?? ""
    );
  }

  private flushInBackground(): void {
    this.store?.flush().catch(() => {});
  }

  async switchTo(index: number, options: { agent?: boolean } = {}): Promise<boolean> {
    const nav = this.navigator;
    const item = nav?.items[index];
    if (!nav || !item || !this.canAct(options)) return false;
    this.cancelHighlight();
    this.epoch += 1;
    const serial = ++this.switchSerial;
    this.switching = true;
    this.pageMessage = "";
    this.changed();
    this.flushInBackground();
    try {
      await nav.ensure(item.pageId);
      if (serial !== this.switchSerial || !this.canAct(options)) return false;
      this.editor?.activatePage(item.pageId);
      const chosen = await nav.select(item.pageId);
      if (!chosen || serial !== this.switchSerial) return false;
      const before = this.currentIndex;
      this.refresh();
      this.changed();
      await this.shown(this.currentIndex > before ? 1 : -1);
      return true;
    } catch {
      if (serial === this.switchSerial) this.pageMessage = OPEN_FAILED;
      return false;
    } finally {
      if (serial === this.switchSerial) this.switching = false;
      this.changed();
    }
  }

  cancelSwitch(): void {
    this.switchSerial += 1;
    this.navigator?.cancelSelection();
    this.switching = false;
    this.changed();
  }

  addPage(): string | null {
    const nav = this.navigator;
    if (!nav || !this.canAct()) return null;
    this.epoch += 1;
    this.switchSerial += 1;
    this.switching = false;
    this.flushInBackground();
    const id = nav.add();
    this.editor?.activatePage(id);
    this.refresh();
    this.pageMessage = "";
    this.changed();
    return id;
  }

  titleEditable(): boolean {
    // An unread page takes no title either: nothing may be saved over it.
    const ready = this.editor !== null && this.currentLoaded();
    return !this.storageFailed && !this.exiting && !this.organizing && !this.collecting && ready;
  }

  editTitle(text: string): void {
    if (this.handover !== null && !this.title.composing) return;
    const id = this.navigator?.current;
    if (id) this.store?.edit(id, { title: text });
    this.changed();
  }

  retrySave(): void {
    this.errorLine = "";
    this.flushInBackground();
    this.changed();
  }

  // Save and exit: every open page and the preferences are saved first; the host then ends the
  // process. On a refusal or a failed save the view stays with the text in memory; a save that
  // failed for a passing cause keeps the exit waiting, and it goes on once the retries succeed.
  async exit(work: ExitWork = {}): Promise<void> {
    if (this.exiting || this.handover !== null) return;
    this.exitWaiting = null;
    try {
      await work.linking?.();
      if (this.exiting || this.handover !== null) return;
      const refusal = this.exitRefusal(work);
      if (refusal) {
        this.errorLine = refusal;
        return;
      }
      await keysSettled(() => this.lastKeyAt);
      this.exiting = true;
      this.editor?.setReadOnly(true);
      this.changed();
      try {
        await trackedInvoke("agent_ready", { closing: true });
        await this.loading.catch(() => {});
        await this.store?.flush();
        await trackedInvoke("storage_finish_exit");
      } catch (error) {
        this.exiting = false;
        await trackedInvoke("agent_ready", { closing: false }).catch(() => {});
        this.editor?.setReadOnly(false);
        const held = this.exitHeldBy(work);
        if (held) this.errorLine = held;
        else if (!this.saveStatus.error) this.errorLine = failureText(error);
        work.refocus?.();
      }
    } finally {
      this.changed();
      await trackedInvoke("lifecycle_idle").catch(() => {});
    }
  }

  // The gate's words for a page whose save holds the exit up, or none when no page does (the
  // preferences' own message stays in the save-status line).
  private exitHeldBy(work: ExitWork): string | null {
    const failure = this.store?.failure();
    if (this.saveStatus.retry) this.exitWaiting = work;
    if (!failure) return null;
    const page = this.store?.page(failure.pageId);
    const text = page ? nodeText(page.document as TextTree).trim() : "";
    const name = page?.title.trim() || text.slice(0, NAME_CHARS) || UNTITLED;
    return failure.lasting
      ? EXIT_BLOCKED(name, failure.reason)
      : EXIT_WAITING(name, failure.reason);
  }

  private resumeExit(): void {
    const work = this.exitWaiting;
    const status = this.saveStatus;
    if (!work || this.exiting || status.saving || status.dirty > 0 || status.error) return;
    this.exitWaiting = null;
    this.errorLine = "";
    void this.exit(work);
  }

  private exitRefusal(work: ExitWork): string | null {
    if (this.agentRunning) return EXIT_REFUSED.agent;
    if (work.collecting?.()) return EXIT_REFUSED.collecting;
    if (this.title.protects() || !(this.editor?.canSwitch() ?? true)) return EXIT_REFUSED.input;
    if (this.organizing) return EXIT_REFUSED.organizing;
    if (work.dropActive?.() || this.editor?.isImporting()) return EXIT_REFUSED.drop;
    return null;
  }
}
