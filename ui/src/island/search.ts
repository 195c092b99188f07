// The island's side of the search window: opening and closing it next to the search button,
// following its sessions, handing the focus back, and answering its requests (save first, open
// a hit with its terms highlighted, move an archived page back). Owned by the island view.
import type { Events } from "../bridge/commands";
import { trackedInvoke } from "../bridge/invoke";
import { moveChange } from "../shared/organization";
import type { Anchor, SearchAction, Target } from "../search/records";
import { failureText } from "./host";
import type { IslandSession } from "./session";

export const SEARCH_CLOSED = "搜索窗口已关闭";
export const MOVED_BACK = "页面已移回，请重新选择";
export const LEFT_DAILY = "页面已移出日常便笺，请重新搜索";
export const OPEN_FAILED = "未能打开便笺，请重试";

export interface SearchHooks {
  session: IslandSession;
  expanded(): boolean;
  normal(): boolean;
  dropActive(): boolean;
  anchor(): Anchor | null;
  closePagerMenu(): void;
  // Forgets a focus request not yet served, so that it can't pull the focus back from search.
  dropFocusRequest(): void;
  focusEditor(): void;
  focusTitle(highlight: boolean): void;
  switchTo(id: string): Promise<boolean>;
  restore(change: ReturnType<typeof moveChange>): Promise<unknown>;
  showError(text: string): void;
  changed(): void;
  rendered(): Promise<void>;
}

export function searchTerms(query: string): string[] {
  return query
    .toLowerCase()
    .split(/\s+/u)
    .filter((term) => term !== "");
}

export class SearchCooperation {
  open = false;
  newest = -1;
  navigated = false;
  private before: HTMLElement | null = null;
  downOpen = false;

  constructor(private readonly hooks: SearchHooks) {}

  private busy(): boolean {
    const s = this.hooks.session;
    return s.switching || this.hooks.dropActive() || (s.editor?.isImporting() ?? false);
  }

  async launch(archive: string | null = null): Promise<void> {
    const { session } = this.hooks;
    if (!this.hooks.normal() || !this.hooks.expanded() || !session.canAct() || this.busy()) return;
    if (!this.open) {
      this.navigated = false;
      const active = document.activeElement;
      this.before = active instanceof HTMLElement && active !== document.body ? active : null;
      this.hooks.closePagerMenu();
      session.editor?.prepareSearch();
    }
    this.hooks.dropFocusRequest();
    this.open = true;
    this.hooks.changed();
    try {
      await trackedInvoke("search_open", { archive, anchor: this.hooks.anchor() });
    } catch (error) {
      this.open = false;
      this.hooks.showError(failureText(error));
      this.restoreFocus();
    }
  }

  async close(reset: boolean, focus: boolean): Promise<void> {
    this.open = false;
    this.hooks.changed();
    try {
      await trackedInvoke("search_close", { reset, focus });
    } catch (error) {
      this.hooks.showError(failureText(error));
    }
  }

  // The button's click: a press while open closes, else it opens.
  toggle(keyboard: boolean): void {
    const wasOpen = keyboard ? this.open : this.downOpen;
    if (wasOpen) void this.close(false, true);
    else void this.launch();
  }

  visibility({ session, opened }: Events["search-visibility"]): void {
    if (session < this.newest) return;
    if (session !== this.newest && this.open) this.hooks.session.cancelSwitch();
    this.open = opened;
    this.newest = session;
    this.hooks.changed();
  }

  returnFocus(session: number): void {
    if (session !== this.newest || this.open || this.navigated) return;
    this.restoreFocus();
  }

  private restoreFocus(): void {
    const target = this.before;
    if (target?.isConnected && !target.closest("[inert]")) target.focus();
    else this.hooks.focusEditor();
  }

  async request({ id, session, action }: Events["search-request"]): Promise<void> {
    let error: string | null = null;
    try {
      await this.serve(session, action);
    } catch (failure) {
      this.navigated = false;
      error = failureText(failure);
    }
    await trackedInvoke("search_resolve", { id, outcome: { error } }).catch(() => {});
  }

  private current(session: number): void {
    if (!this.open || session !== this.newest) throw new Error(SEARCH_CLOSED);
  }

  private async serve(session: number, action: SearchAction): Promise<void> {
    const s = this.hooks.session;
    this.current(session);
    await s.store?.flush();
    this.current(session);
    if (action.type === "prepare") return;
    const state = action.type === "restore" ? "archived" : action.state;
    const target = await trackedInvoke("note_search_target", {
      id: action.id,
      state,
      revision: action.revision,
    });
    this.current(session);
    this.navigated = true;
    if (action.type === "restore") {
      await this.hooks.restore(moveChange(target.page, "archived", "daily"));
      if (session !== this.newest) throw new Error(MOVED_BACK);
      this.open = false;
      if (s.navigator?.has(action.id)) await this.hooks.switchTo(action.id);
      this.hooks.focusEditor();
      // The page is open here now: the search window goes, as after opening a daily hit.
      await trackedInvoke("search_close", { reset: false, focus: true });
      this.hooks.changed();
      return;
    }
    await this.navigate(action.id, action.query, target);
  }

  private async navigate(id: string, query: string, target: Target): Promise<void> {
    const s = this.hooks.session;
    if (!s.navigator?.has(id)) throw new Error(LEFT_DAILY);
    if (s.navigator.current !== id && !(await this.hooks.switchTo(id))) {
      throw new Error(OPEN_FAILED);
    }
    this.open = false;
    this.hooks.changed();
    await this.hooks.rendered();
    const terms = searchTerms(query);
    const title = (s.store?.page(id)?.title ?? target.page.title).toLowerCase();
    if (terms.some((term) => title.includes(term))) {
      s.editor?.scrollToTop();
      this.hooks.focusTitle(true);
    } else {
      s.editor?.locateSearch(terms, new Map(Object.entries(target.files)));
    }
    const focused = document.activeElement;
    await trackedInvoke("search_close", { reset: false, focus: true });
    if (focused instanceof HTMLElement && focused.isConnected) focused.focus();
    this.hooks.changed();
  }
}
