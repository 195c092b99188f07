// The host's events to the island view and what each one does, in the order they are listened
// to, together with accepting a layout and applying a lifecycle status, which start-up does too.
import type { Events } from "../bridge/commands";
import { listen, trackedInvoke } from "../bridge/invoke";
import type { UpdateStatus } from "../shared/update-record";
import type { AgentExecutor } from "./agent-executor";
import type { Collector } from "./collect";
import type { DropController } from "./drops";
import type { FocusMemory } from "./focus-memory";
import { failureText } from "./host";
import type { Notice } from "./notice";
import type { IslandLayout, LifecycleStatus, MotionAction } from "./layout-record";
import type { LifecycleCooperation } from "./lifecycle";
import type { NoteLinkHost } from "./note-link-host";
import type { Organizer } from "./organize";
import type { SearchCooperation } from "./search";
import type { IslandSession } from "./session";
import { endUpdate, prepareUpdate } from "./update-handover";

// What the view component lends the events: its collaborators and the state it draws.
export interface IslandShell {
  session: IslandSession;
  organizer: Organizer;
  life: LifecycleCooperation;
  agents: AgentExecutor;
  search: SearchCooperation;
  links: NoteLinkHost;
  collector: Collector;
  drops: DropController;
  focus: FocusMemory;
  notice: Notice;
  layout(): IslandLayout | null;
  setLayout(layout: IslandLayout): void;
  // Expanded, and not hidden by the lifecycle.
  expanded(): boolean;
  motion(action: MotionAction): void;
  focusEditor(): void;
  loadEditor(): Promise<void>;
  showError(text: string): void;
  linkPrompt(status: Events["link-prompt"]): void;
  // The update status from its event, or from the first read, which an event overtakes.
  updateState(status: UpdateStatus, fromEvent: boolean): void;
  changed(): void;
}

// A layout older than the shown one is ignored. Collapsing an expanded island ends what only
// the open note shows: a drop, the search window, search highlights, a focus request.
export function acceptLayout(view: IslandShell, next: IslandLayout): void {
  const { session, search, life } = view;
  const shown = view.layout();
  if (shown && next.generation < shown.generation) return;
  if (shown?.geometry.expanded && !next.geometry.expanded) {
    view.drops.interrupt();
    session.epoch += 1;
    session.store?.flush().catch(() => {});
    view.focus.drop();
    if (search.open) void search.close(true, false);
    session.editor?.clearSearchHighlight();
    session.cancelHighlight();
  }
  view.setLayout(next);
  const m = next.motion;
  const store = session.store;
  if (m && !m.active && life.status.phase === "normal" && store) {
    store.preferences({ ...store.settings, window: m.memory, material: m.requestedMaterial });
  }
}

// A status that begins hiding ends a drop; the page it began at is the one to come back to.
export function applyLifecycle(view: IslandShell, status: LifecycleStatus): void {
  const hiding = view.life.apply(status, () => view.drops.interrupt()?.pageId ?? null);
  if (hiding) view.focus.drop();
  view.changed();
}

function outsideClick(view: IslandShell, transition: number): void {
  const m = view.layout()?.motion;
  if (!view.expanded() || !m || m.floating || m.transitionId !== transition || m.gesture) return;
  if (!view.session.canAct() || view.search.open || view.drops.active) return;
  view.session.store?.flush().catch(() => {});
  view.motion({ type: "outside", transition });
}

// "collect" goes on at once; any other action ends a drop and goes on when the view may act.
function systemRequest(view: IslandShell, action: string): void {
  const { session } = view;
  const pass = () =>
    trackedInvoke("system_action", { action }).catch((error) => view.showError(failureText(error)));
  if (action === "collect") void pass();
  else {
    session.epoch += 1;
    view.drops.interrupt();
    if (session.canAct()) void pass();
  }
  trackedInvoke("lifecycle_idle").catch(() => {});
}

type Handlers = { [E in keyof Events]?: (payload: Events[E]) => void };

function handlers(view: IslandShell): Handlers {
  const { session, organizer, agents, search, links, collector, drops } = view;
  return {
    "agent-request": (request) => void agents.enqueue(request),
    "search-visibility": (payload) => search.visibility(payload),
    "search-return-focus": (id) => search.returnFocus(id),
    "search-request": (payload) => void search.request(payload),
    "link-prompt": (status) => view.linkPrompt(status),
    "note-links-purged": () => {
      organizer.linkEpoch += 1;
      links.purged();
      view.changed();
    },
    "organization-request": ({ id, change }) => void organizer.request(id, change),
    "shell-outside-click": (transition) => outsideClick(view, transition),
    "system-request": (action) => systemRequest(view, action),
    "system-collect-request": (sequence) => void collector.request(sequence),
    "shell-return-focus": () => view.focus.restore(),
    "shell-capture-focus": () => view.focus.capture(),
    "storage-exit-request": () =>
      void session.exit({
        linking: () => links.creating,
        collecting: () => collector.pending(),
        dropActive: () => drops.active,
        refocus: () => view.focusEditor(),
      }),
    "update-prepare": (id) =>
      void prepareUpdate(session, id, {
        busy: () => drops.active || collector.pending(),
        cancelDrag: () => drops.cancelDragging(),
      }),
    "update-ended": (id) => endUpdate(session, id),
    "lifecycle-state": (status) => applyLifecycle(view, status),
    "lifecycle-focus": () => view.focusEditor(),
    "island-layout": (layout) => acceptLayout(view, layout),
    "island-error": (text) => view.showError(text),
    "update-state": (status) => view.updateState(status, true),
  };
}

// Listens to every event of the table, in its order; the returned call stops them all.
export function listenHostEvents(view: IslandShell): () => void {
  const stops = Object.entries(handlers(view)).map(([name, handler]) =>
    listen(name as keyof Events, handler as (payload: unknown) => void),
  );
  return () => {
    for (const stop of stops) stop();
  };
}
