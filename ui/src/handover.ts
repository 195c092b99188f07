// The update hand-over of every window not in island mode: on "update-prepare" the window lets an
// open composition end, goes inert, waits for its tracked commands (and, in the settings window,
// for pending appearance saves), then tells the host whether its work is saved. It stays inert
// until "update-ended" with the same id; a newer preparation silently replaces an older one.
import { armTracking, disarmTracking, listen, waitTracked } from "./bridge/invoke";
import { updateSaved } from "./shared/updates";

export interface PreferencesState {
  readonly saving: boolean;
  readonly error: string;
}

export interface HandoverOptions {
  app: () => HTMLElement | null;
  // Present in the settings window only: the appearance preferences store that its view shares.
  preferences?: () => Promise<PreferencesState>;
}

const COMPOSITION_TAIL_MS = 80;
const POLL_MS = 40;

const pause = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

// Returns the removal of its listeners; a page keeps them for its whole life.
export function installUpdateHandover(options: HandoverOptions): () => void {
  let current: number | null = null;
  let composing = false;
  let tail: ReturnType<typeof setTimeout> | undefined;

  const onStart = () => {
    // A new composition must not be ended by the tail of the previous one.
    clearTimeout(tail);
    composing = true;
  };
  const onEnd = () => {
    clearTimeout(tail);
    tail = setTimeout(() => (composing = false), COMPOSITION_TAIL_MS);
  };
  document.addEventListener("compositionstart", onStart);
  document.addEventListener("compositionend", onEnd);

  const setInert = (inert: boolean) => {
    const app = options.app();
    if (app) app.inert = inert;
  };

  async function saveWork(id: number): Promise<void> {
    await waitTracked();
    if (options.preferences) {
      const store = await options.preferences();
      while (store.saving && current === id) await pause(POLL_MS);
      if (store.error) throw new Error(store.error);
    }
    if (current === id) await updateSaved(id, true);
  }

  async function prepare(id: number): Promise<void> {
    current = id;
    armTracking();
    while (composing && current === id) await pause(POLL_MS);
    if (current !== id) return;
    setInert(true);
    try {
      await saveWork(id);
    } catch {
      if (current === id) await updateSaved(id, false).catch(() => {});
    }
  }

  const stopPrepare = listen("update-prepare", (id) => void prepare(id));
  const stopEnded = listen("update-ended", (id) => {
    if (current !== id) return;
    current = null;
    setInert(false);
    disarmTracking();
  });
  return () => {
    clearTimeout(tail);
    document.removeEventListener("compositionstart", onStart);
    document.removeEventListener("compositionend", onEnd);
    stopPrepare();
    stopEnded();
  };
}
