// Organization of the daily pages from the island: reorder, archive, delete and undo, each with
// its 8-second undo toast, and the same changes asked for by the settings window. Owned by the
// island view, on the page's one thread; organizing and the editor's read-only state end together.
import { trackedInvoke } from "../bridge/invoke";
import { moveChange } from "../shared/organization";
import { failureText } from "./host";
import type { Change, Changed } from "./records";
import { OPEN_FAILED, type IslandSession } from "./session";

export const ORGANIZE_BUSY = "请先完成输入或图片导入，再整理页面。";
export const UNDO_MS = 8000;

export interface Toast {
  token: string;
  label: string;
}

export class Organizer {
  toast: Toast | null = null;
  private toastTimer: ReturnType<typeof setTimeout> | undefined;
  linkEpoch = 0;
  // Hears the pages an applied change moved, for the windows that show links to them.
  onSettled: (changedIds: string[]) => void = () => {};
  // The view's part when a change brings a page back: open the island at it, then give the
  // editor the keyboard once it is writable again.
  opening: { open: () => Promise<void>; focus: () => void } = {
    open: async () => {},
    focus: () => {},
  };

  // A change waits while files are being dropped in.
  dropActive: () => boolean = () => false;

  constructor(private readonly session: IslandSession) {}

  async apply(change: Change, options: { silent?: boolean; dropActive?: boolean } = {}) {
    const s = this.session;
    const nav = s.navigator;
    const store = s.store;
    const busy =
      !nav ||
      !store ||
      !s.canAct({ agent: options.silent === true }) ||
      s.switching ||
      options.dropActive === true ||
      this.dropActive() ||
      (s.editor?.isImporting() ?? false);
    if (busy) throw new Error(ORGANIZE_BUSY);
    s.organizing = true;
    s.epoch += 1;
    s.switchSerial += 1;
    s.editor?.setReadOnly(true);
    s.changed();
    let opened = false;
    try {
      // A failed save shows its own fixed message rather than the drain's internal one.
      await store.flush().catch((error: unknown) => {
        throw new Error(store.status().error || failureText(error));
      });
      await nav.ensure(nav.current);
      const leaving = change.kind === "move" && change.id === nav.current && change.to !== "daily";
      const at = nav.items.findIndex((item) => item.pageId === nav.current);
      const next = nav.items[at + 1] ?? nav.items[at - 1];
      if (leaving && next) await nav.ensure(next.pageId);
      const result = await trackedInvoke("organization_apply", {
        change,
        silent: options.silent === true,
      });
      await this.settle(result, change);
      if (result.open) opened = await this.open();
      return result;
    } finally {
      s.organizing = false;
      s.editor?.setReadOnly(false);
      s.changed();
      if (opened) this.opening.focus();
    }
  }

  // A failure to open or focus goes to the error line; the change itself stands.
  private async open(): Promise<boolean> {
    try {
      await this.opening.open();
      return true;
    } catch (error) {
      this.session.errorLine = failureText(error);
      this.session.changed();
      return false;
    }
  }

  private async settle(result: Changed, change: Change): Promise<void> {
    const s = this.session;
    const nav = s.navigator;
    const store = s.store;
    if (!nav || !store) return;
    this.linkEpoch += 1;
    this.onSettled(result.changedIds);
    store.forget(result.changedIds);
    nav.replace(result.index.pages, result.index.settings.currentPage);
    store.preferences({ ...store.settings, currentPage: nav.current });
    // The change stands even when the page to show next can't be read: that shows on the
    // status line instead.
    const shown = await nav.ensure(nav.current).then(
      () => true,
      () => false,
    );
    s.editor?.invalidatePages(result.changedIds);
    if (shown) s.editor?.activatePage(nav.current);
    s.refresh();
    clearTimeout(this.toastTimer);
    this.toast = null;
    // The island offers undo for pages that leave it; moving one back or restoring it is
    // undone from the settings window that asked for it.
    const leaving = change.kind === "move" && (change.to === "archived" || change.to === "deleted");
    if (result.undo && leaving) {
      const archived = change.to === "archived";
      this.toast = { token: result.undo, label: archived ? "已归档" : "已移到最近删除" };
      this.toastTimer = setTimeout(() => {
        this.toast = null;
        s.changed();
      }, UNDO_MS);
    }
    s.pageMessage = shown ? "" : OPEN_FAILED;
  }

  // The pager's and the toast's entry: a failure becomes the page status message.
  async report(change: Change): Promise<boolean> {
    try {
      await this.apply(change);
      return true;
    } catch (error) {
      this.session.pageMessage = failureText(error);
      this.session.changed();
      return false;
    }
  }

  async move(id: string, to: "archived" | "deleted"): Promise<boolean> {
    const s = this.session;
    try {
      await s.navigator?.ensure(id);
    } catch (error) {
      s.pageMessage = failureText(error);
      s.changed();
      return false;
    }
    const page = s.store?.page(id);
    if (!page) return false;
    return this.report(moveChange(page, "daily", to));
  }

  undo(): Promise<boolean> {
    const token = this.toast?.token;
    return token ? this.report({ kind: "undo", token }) : Promise.resolve(false);
  }

  // The settings window's request, answered with the undo token or the failure's text.
  async request(id: number, change: Change): Promise<void> {
    let outcome: { undo: string | null; error: string | null };
    try {
      const result = await this.apply(change);
      outcome = { undo: result.undo, error: null };
    } catch (error) {
      outcome = { undo: null, error: failureText(error) };
    }
    try {
      await trackedInvoke("organization_resolve", { id, outcome });
    } catch (error) {
      this.session.errorLine = failureText(error);
      this.session.changed();
    }
    await trackedInvoke("lifecycle_idle").catch(() => {});
  }

  dispose(): void {
    clearTimeout(this.toastTimer);
  }
}
