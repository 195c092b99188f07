// The settings window's copy of the appearance record: it follows the host's record, keeps the
// newest revision it has seen, and saves changes one request at a time, merging whatever is
// asked for meanwhile into the next request so that the last change always reaches the host.
import { onMount } from "svelte";
import { writable, type Readable } from "svelte/store";
import { setAppearance, subscribeAppearance } from "../shared/appearance";
import { defaultAppearance, type Appearance } from "../shared/appearance-record";

export interface PreferencesState {
  value: Appearance;
  ready: boolean;
  saving: boolean;
  error: string;
  // Moves after every failed save, so that views rebuild themselves from `value`.
  resetEpoch: number;
}

export type AppearanceChange = Partial<Omit<Appearance, "version" | "revision" | "warning">>;

export interface Preferences extends Readable<PreferencesState> {
  current(): PreferencesState;
  // Always reads the newest state: for the update hand-over, which waits on `saving`.
  readonly live: { readonly saving: boolean; readonly error: string };
  accept(record: Appearance): void;
  follow(): () => void;
  save(change: AppearanceChange): Promise<void>;
}

const text = (failure: unknown) => (typeof failure === "string" ? failure : String(failure));

export function createPreferences(): Preferences {
  let state: PreferencesState = {
    value: defaultAppearance,
    ready: false,
    saving: false,
    error: "",
    resetEpoch: 0,
  };
  const store = writable(state);
  const update = (patch: Partial<PreferencesState>) => {
    state = { ...state, ...patch };
    store.set(state);
  };
  let pending: AppearanceChange | null = null;

  const accept = (record: Appearance) => {
    if (record.revision < state.value.revision) return;
    update({ value: record });
  };

  const follow = () => {
    let stopped = false;
    let stop: (() => void) | null = null;
    subscribeAppearance((record) => {
      if (stopped) return;
      accept(record);
      update({ ready: true });
    }).then(
      (unlisten) => (stopped ? unlisten() : (stop = unlisten)),
      (failure) => {
        if (!stopped) update({ error: `无法读取设置。${text(failure)}` });
      },
    );
    return () => {
      stopped = true;
      stop?.();
    };
  };

  const save = async (change: AppearanceChange) => {
    pending = { ...pending, ...change };
    if (state.saving) return;
    update({ saving: true, error: "" });
    while (pending) {
      const taken = pending;
      pending = null;
      const { warning: _dropped, ...value } = state.value;
      try {
        accept(await setAppearance({ ...value, ...taken }, "material" in taken));
      } catch (failure) {
        update({
          error: `未能保存，仍保留之前的设置。${text(failure)}`,
          resetEpoch: state.resetEpoch + 1,
        });
      }
    }
    update({ saving: false });
  };

  const live = {
    get saving() {
      return state.saving;
    },
    get error() {
      return state.error;
    },
  };
  return { subscribe: store.subscribe, current: () => state, live, accept, follow, save };
}

// One per window.
export const preferences = createPreferences();

// For a component of the settings window: follows the record while it is mounted.
export function usePreferences(): Preferences {
  onMount(() => preferences.follow());
  return preferences;
}

export function savePreferences(change: AppearanceChange): Promise<void> {
  return preferences.save(change);
}
