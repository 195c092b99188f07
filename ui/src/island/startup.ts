// The island view's start-up, in order, and its tear-down: the appearance, the drop controller,
// the host's events, the pages, the hourly maintenance, the first layout, the handshakes that
// tell the host the page is listening, and the lifecycle status.
import { trackedInvoke } from "../bridge/invoke";
import { subscribeAppearance } from "../shared/appearance";
import type { Appearance } from "../shared/appearance-record";
import { hostFollowsMac } from "../shared/platform";
import { updateStatus } from "../shared/updates";
import { failureText } from "./host";
import { acceptLayout, applyLifecycle, listenHostEvents, type IslandShell } from "./host-events";
import type { MotionAction } from "./layout-record";

export const MAINTENANCE_MS = 3_600_000;
const REDUCED_MOTION = "(prefers-reduced-motion: reduce)";

export interface StartingShell extends IslandShell {
  appearance(record: Appearance): void;
  // Sends a motion action; its failure is shown, not thrown.
  sendMotion(action: MotionAction): Promise<void>;
  // The close button's state sent again, unpressed.
  closeFeedback(): void;
  rendered(): Promise<void>;
  // A failure before any layout arrived: the view has nothing else to show it in.
  startupFailed(text: string): void;
}

const frame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

// Starts the view; the answer tears it down.
export function startIsland(view: StartingShell): () => void {
  let alive = true;
  const appearance = subscribeAppearance((record) => view.appearance(record)).catch(() => () => {});
  const stopDrops = view.drops.install();
  const stopEvents = listenHostEvents(view);
  let maintain: ReturnType<typeof setInterval> | undefined;
  const reduced = window.matchMedia?.(REDUCED_MOTION);
  const sendReduced = () =>
    void view
      .sendMotion({ type: "reducedMotion", enabled: reduced?.matches ?? false })
      .then(() => view.closeFeedback());
  if (hostFollowsMac) view.links.open();
  updateStatus().then(
    (status) => view.updateState(status, false),
    () => {},
  );

  void (async () => {
    await view.session.start();
    if (!alive) return;
    maintain = setInterval(
      () => trackedInvoke("organization_maintain").catch(() => {}),
      MAINTENANCE_MS,
    );
    let ready = false;
    try {
      // A view torn down meanwhile starts no further: each step below waits for the host.
      const first = await trackedInvoke("island_layout");
      if (!alive) return;
      acceptLayout(view, first);
      if (hostFollowsMac && !view.session.storageFailed) void view.loadEditor();
      // The lab's fixed prototype has no springs and no lifecycle.
      const springs = !!view.layout()?.motion;
      await view.sendMotion({ type: "reducedMotion", enabled: reduced?.matches ?? false });
      if (!alive) return;
      reduced?.addEventListener("change", sendReduced);
      await view.rendered();
      if (!(hostFollowsMac && document.hidden)) await frame();
      if (!alive) return;
      if (springs) {
        await trackedInvoke("motion_action", { action: { type: "ready" } });
        ready = true;
      }
      if (!alive) return;
      await trackedInvoke("system_ready");
      if (!alive) return;
      await trackedInvoke("agent_ready", { closing: false });
      // Before the prompt's runtime exists its model arrives by its event instead.
      if (springs)
        trackedInvoke("link_status").then(
          (s) => view.linkPrompt(s),
          () => {},
        );
    } catch (error) {
      showFailure(view, error);
    }
    try {
      if (ready && alive) applyLifecycle(view, await trackedInvoke("lifecycle_status"));
    } catch (error) {
      showFailure(view, error);
    }
    view.changed();
  })();

  return () => {
    alive = false;
    stopEvents();
    stopDrops();
    clearInterval(maintain);
    reduced?.removeEventListener("change", sendReduced);
    void appearance.then((stop) => stop());
    view.organizer.dispose();
    view.notice.dispose();
    view.links.close();
    view.session.dispose();
  };
}

function showFailure(view: StartingShell, error: unknown): void {
  if (view.layout()) view.showError(failureText(error));
  else view.startupFailed(failureText(error));
}
