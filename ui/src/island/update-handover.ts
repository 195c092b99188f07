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

// `busy` reports the view's own work that the session doesn't see: drops, imports, queued
// collections.
export async function prepareUpdate(
  session: IslandSession,
  id: number,
  busy: () => boolean = () => false,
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
    while (current() && unsettled(session, busy)) await pause(POLL_MS);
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
