// The island's page store: every loaded page in memory, saved in the background 400 ms after the
// last edit and at most 2 s after the first unsaved one. Owned by the island view, on the page's
// one thread. A failed save keeps the page's content and marks it unsaved until a later save
// succeeds; nothing is reloaded. A failure that time can mend (the database held by another
// program, a full disk) is tried again on its own, ever less often; a page the host refuses for
// good is not sent again until it is edited.
import { deepEqual } from "./equal";
import type { Page, Receipt, SaveStatus, Settings } from "./records";
import { saveFailure, type SaveFailure } from "./save-failure";

export const SAVE_FAILED = "未能保存，请暂时保持 Pellora 打开。内容仍在本页，可重试。";
export const PREFERENCES_FAILED = "窗口偏好尚未保存，请保持 Pellora 打开并重试。";
export const refusedMessage = (reason: string) =>
  `此页未能保存：${reason}。内容仍在本页；请撤销或改动最近的编辑。`;
export const DEBOUNCE_MS = 400;
export const DEADLINE_MS = 2000;
// The retries of a passing failure: the first after a second, each later one twice as late.
export const RETRY_FIRST_MS = 1000;
export const RETRY_MAX_MS = 30_000;

// Why a page's last save failed, and the revision that was refused.
export interface PageFailure extends SaveFailure {
  pageId: string;
  revision: number;
}

export interface SavePort {
  save(requestId: string, page: Page): Promise<Receipt>;
  settings(settings: Settings): Promise<void>;
}

type Timer = ReturnType<typeof setTimeout> | undefined;
const copy = <T>(value: T): T => structuredClone(value);

export class PageStore {
  private readonly pages = new Map<string, Page>();
  private readonly saved = new Map<string, number>();
  private readonly errors = new Map<string, string>();
  private readonly failures = new Map<string, PageFailure>();
  private debounce: Timer;
  private deadline: Timer;
  private retry: Timer;
  private retries = 0;
  private running: Promise<void> | null = null;
  private serial = 0;
  private paused = false;
  private disposed = false;
  private settingsRevision = 0;
  private savedSettingsRevision = 0;
  settings: Settings;

  constructor(
    private readonly port: SavePort,
    settings: Settings,
    private readonly changed: (status: SaveStatus) => void = () => {},
  ) {
    this.settings = copy(settings);
  }

  page(id: string): Page | undefined {
    return this.pages.get(id);
  }

  private unsaved(page: Page): boolean {
    return this.saved.get(page.pageId) !== page.revision;
  }

  drafts(): Page[] {
    return [...this.pages.values()].filter((page) => this.unsaved(page)).map(copy);
  }

  status(): SaveStatus {
    const settingsDirty = this.settingsRevision !== this.savedSettingsRevision ? 1 : 0;
    const keys = [...this.errors.keys()];
    return {
      error: this.errors.values().next().value ?? "",
      dirty: this.drafts().length + settingsDirty,
      saving: this.running !== null,
      retry: keys.some((key) => this.failures.get(key)?.lasting !== true),
    };
  }

  // The first page that failed to save, and why.
  failure(): PageFailure | null {
    return this.failures.values().next().value ?? null;
  }

  private clearFailure(id: string): void {
    this.errors.delete(id);
    this.failures.delete(id);
  }

  private publish(): void {
    this.changed(this.status());
  }

  loaded(page: Page): void {
    if (this.pages.has(page.pageId)) return;
    this.pages.set(page.pageId, copy(page));
    this.saved.set(page.pageId, page.revision);
    this.publish();
  }

  seed(page: Page): void {
    if (this.pages.has(page.pageId)) return;
    this.pages.set(page.pageId, copy(page));
    this.schedule();
  }

  // An edit of a page the store no longer holds (forgotten by an organization) is dropped.
  edit(id: string, patch: Partial<Pick<Page, "title" | "document">>): boolean {
    const page = this.pages.get(id);
    if (!page) return false;
    const entries = Object.entries(patch) as [keyof Page, unknown][];
    if (entries.every(([key, value]) => deepEqual(page[key], value))) return false;
    this.pages.set(id, { ...page, ...copy(patch), revision: page.revision + 1 });
    this.schedule();
    return true;
  }

  confirmLinkedPage(page: Page, baseRevision: number): void {
    const live = this.pages.get(page.pageId);
    if (live && live.revision !== baseRevision) throw new Error("来源页版本已改变");
    this.pages.set(page.pageId, copy(page));
    this.saved.set(page.pageId, page.revision);
    this.clearFailure(page.pageId);
    this.publish();
  }

  forget(ids: readonly string[]): void {
    for (const id of ids) {
      this.pages.delete(id);
      this.saved.delete(id);
      this.clearFailure(id);
    }
    this.publish();
  }

  preferences(settings: Settings): void {
    if (JSON.stringify(settings) === JSON.stringify(this.settings)) return;
    this.settings = copy(settings);
    this.settingsRevision += 1;
    this.schedule();
  }

  pause(): void {
    this.paused = true;
    this.stopTimers();
  }

  resume(): void {
    this.paused = false;
    this.schedule();
  }

  async settled(): Promise<void> {
    await this.running?.catch(() => {});
  }

  dispose(): void {
    this.disposed = true;
    this.stopTimers();
  }

  private stopTimers(): void {
    clearTimeout(this.debounce);
    clearTimeout(this.deadline);
    clearTimeout(this.retry);
    this.debounce = this.deadline = this.retry = undefined;
  }

  private schedule(): void {
    const settingsChanged = this.settingsRevision !== this.savedSettingsRevision;
    if (this.disposed || (this.paused && !settingsChanged)) return this.publish();
    const fire = () => {
      this.flush(!this.paused).catch(() => {});
    };
    clearTimeout(this.debounce);
    this.debounce = setTimeout(fire, DEBOUNCE_MS);
    this.deadline ??= setTimeout(fire, DEADLINE_MS);
    this.publish();
  }

  // A flush that finds another running waits for it and starts over, so that it also saves the
  // edits made meanwhile. When the running one fails, so does this one, without trying again:
  // the retry that the failed one arranged, the next edit or the retry button tries again.
  async flush(withPages = true): Promise<void> {
    this.stopTimers();
    while (this.running) await this.running;
    await this.hold(this.drain(withPages));
  }

  // After a drain that left a passing failure, the next try comes ever later; one that left
  // none starts the count again.
  private arrangeRetry(): void {
    if (!this.status().retry || this.disposed) {
      this.retries = 0;
      return;
    }
    const delay = Math.min(RETRY_FIRST_MS * 2 ** this.retries, RETRY_MAX_MS);
    this.retries += 1;
    clearTimeout(this.retry);
    this.retry = setTimeout(() => {
      this.flush(!this.paused).catch(() => {});
    }, delay);
  }

  // Holds `run` as the running save until it settles, so that other flushes wait behind it.
  private async hold(run: Promise<void>): Promise<void> {
    this.running = run;
    this.publish();
    try {
      await run;
    } finally {
      this.running = null;
      this.arrangeRetry();
      this.publish();
    }
  }

  // Refused for good at this very revision: sending it again would only be refused again.
  private refused(page: Page): boolean {
    const failure = this.failures.get(page.pageId);
    return failure?.lasting === true && failure.revision === page.revision;
  }

  // Pages first, then the settings. A page that fails is skipped for the rest of this drain so
  // that the other pages and the settings are still written; the drain then fails.
  private async drain(withPages: boolean): Promise<void> {
    const failed = new Set<string>();
    let settingsFailed = false;
    for (;;) {
      const next = withPages
        ? [...this.pages.values()].find((p) => this.unsaved(p) && !failed.has(p.pageId))
        : undefined;
      if (next && this.refused(next)) {
        failed.add(next.pageId);
        continue;
      }
      if (next) {
        await this.commit(next).catch(() => failed.add(next.pageId));
        continue;
      }
      if (settingsFailed || this.settingsRevision === this.savedSettingsRevision) break;
      const revision = this.settingsRevision;
      try {
        await this.port.settings(copy(this.settings));
        this.savedSettingsRevision = revision;
        if (this.settingsRevision === revision) this.errors.delete("settings");
      } catch {
        this.errors.set("settings", PREFERENCES_FAILED);
        settingsFailed = true;
      }
      this.publish();
    }
    if (failed.size > 0) throw new Error("Unsaved changes");
    if (settingsFailed) throw new Error("Unsaved preferences");
  }

  private async commit(page: Page): Promise<void> {
    this.serial += 1;
    const requestId = `save-${this.serial}-${page.pageId}-${page.revision}`;
    try {
      const receipt = await this.port.save(requestId, copy(page));
      const valid =
        receipt?.requestId === requestId &&
        receipt.pageId === page.pageId &&
        receipt.revision === page.revision;
      if (!valid) throw new Error("Invalid save receipt");
    } catch (error) {
      if (this.pages.has(page.pageId)) {
        const failure = saveFailure(error);
        const message = failure.lasting ? refusedMessage(failure.reason) : SAVE_FAILED;
        this.errors.set(page.pageId, message);
        this.failures.set(page.pageId, {
          ...failure,
          pageId: page.pageId,
          revision: page.revision,
        });
      }
      this.publish();
      throw error;
    }
    if (this.pages.has(page.pageId)) {
      this.saved.set(page.pageId, page.revision);
      if (this.pages.get(page.pageId)?.revision === page.revision) this.clearFailure(page.pageId);
    }
    this.publish();
  }

  // Saves one page until its saved revision catches up with the live one (edits made during a
  // commit cause one more), as the running flush.
  async flushPage(id: string): Promise<Page> {
    while (this.running) await this.settled();
    const run = (async () => {
      for (;;) {
        const page = this.pages.get(id);
        if (!page) throw new Error("页面不存在");
        if (!this.unsaved(page)) return;
        await this.commit(page);
      }
    })();
    await this.hold(run);
    return copy(this.pages.get(id) as Page);
  }
}
