// The island view's side of the lifecycle runtime: statuses applied in revision order, the page
// to return to after a full-screen session, and the save handshake, which confirms each hide
// token once, only when everything is saved. Owned by the view, on the page's one thread.
import { trackedInvoke } from "../bridge/invoke";
import type { LifecycleStatus } from "./layout-record";
import type { IslandSession } from "./session";

export const initialStatus = (): LifecycleStatus => ({
  revision: -1,
  session: null,
  phase: "normal",
  retention: "active",
  hideToken: -1,
});

export class LifecycleCooperation {
  status = initialStatus();
  returnPage: string | null = null;
  pendingPage: string | null = null;
  private confirmed = -1;

  constructor(private readonly session: IslandSession) {}

  // Answers whether the view began hiding. Hiding interrupts a drop of files, which answers the
  // page it began on: the one to return to, rather than a page the drag switched to.
  apply(
    next: LifecycleStatus,
    interruptDrop: () => { pageId: string } | null = () => null,
  ): boolean {
    const old = this.status;
    if (next.revision <= old.revision) return false;
    const hiding =
      next.phase === "hidden" && (old.phase !== "hidden" || next.session !== old.session);
    const dropStart = hiding ? interruptDrop() : null;
    if (next.session !== old.session) {
      if (this.returnPage) this.pendingPage = this.returnPage;
      const current = dropStart?.pageId ?? this.session.navigator?.current ?? null;
      this.returnPage = next.session === null ? null : (this.returnPage ?? current);
    }
    this.status = next;
    if (hiding) {
      this.session.epoch += 1;
      this.session.store?.flush().catch(() => {});
    }
    this.session.changed();
    return hiding;
  }

  // Switches back to the page of a session's start as soon as the view may.
  servePending(): void {
    const s = this.session;
    const id = this.pendingPage;
    if (!id || s.switching || !s.canAct()) return;
    this.pendingPage = null;
    const at = s.navigator?.items.findIndex((item) => item.pageId === id) ?? -1;
    if (at >= 0 && id !== s.navigator?.current) void s.switchTo(at);
  }

  // Called after every change of the view; `idle` says that no drop, collection or agent runs.
  handshake(idle: boolean): void {
    const s = this.session;
    const st = this.status;
    const ready =
      st.phase === "hidden" &&
      st.retention === "waiting-save" &&
      st.hideToken !== this.confirmed &&
      !s.storageFailed &&
      !s.switching &&
      !s.organizing &&
      !s.agentRunning &&
      !s.exiting &&
      idle &&
      s.canAct() &&
      !(s.editor?.isImporting() ?? false) &&
      s.saveStatus.dirty === 0 &&
      !s.saveStatus.saving &&
      s.saveStatus.error === "";
    if (!ready) return;
    this.confirmed = st.hideToken;
    trackedInvoke("lifecycle_saved", { token: st.hideToken }).catch(() => {});
  }
}
