// The island view's side of the update hand-over. On "update-prepare" the view turns read-only
// for page operations, pauses autosave, waits until no input, gesture or background work of its
// own remains, flushes every page and the preferences, waits for its tracked commands, and
// answers the host. "update-ended" with the same id undoes it. A newer or ended hand-over stops
// an older one silently.
import { armTracking, disarmTracking, waitTracked } from "../bridge/invoke";
import { updateSaved } from "../shared/updates";
import type { IslandSession } from "./session";

const POLL_MS = 40;

const pause = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

// The view's own work that the session doesn't see: a drop being dragged in is cancelled, and
// `busy` holds the hand-over while a drop, an import or a queued collection still runs.
export interface HandoverWork {
  busy: () => boolean;
  cancelDrag: () => void;
}

const idle: HandoverWork = { busy: () => false, cancelDrag: () => {} };

export async function prepareUpdate(
  session: IslandSession,
  id: number,
  work: HandoverWork = idle,
): Promise<void> {
  session.handover = id;
  armTracking();
  session.changed();
  const current = () => session.handover === id;
  try {
    await session.loading;
    const store = session.store;
    if (!store || session.exiting) throw new Error("no page store");
    store.pause();
    work.cancelDrag();
    while (current() && unsettled(session, work.busy)) await pause(POLL_MS);
    if (!current()) return;
    session.editor?.setReadOnly(true);
    await store.flush();
    await waitTracked();
    if (current()) await updateSaved(id, true);
  } catch {
    if (current()) await updateSaved(id, false).catch(() => {});
  }
}

function unsettled(session: IslandSession, busy: () => boolean): boolean {
  return (
    session.title.protects() ||
    !(session.editor?.canSwitch() ?? true) ||
    (session.editor?.isImporting() ?? false) ||
    session.organizing ||
    session.agentRunning ||
    session.switching ||
    busy()
  );
}

export function endUpdate(session: IslandSession, id: number): void {
  if (session.handover !== id) return;
  session.handover = null;
  disarmTracking();
  session.store?.resume();
  if (!session.exiting) session.editor?.setReadOnly(false);
  session.changed();
}
