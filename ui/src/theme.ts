// Keeps a window's root marks in line with the stored appearance and the system's light or dark
// setting. Lives from start-up to the first "pagehide"; the settings window does not use it.
import { listen, trackedInvoke } from "./bridge/invoke";
import { subscribeAppearance } from "./shared/appearance";
import { defaultAppearance, type Appearance, type SystemTheme } from "./shared/appearance-record";
import { noteFont } from "./shared/platform";

const LIGHT_QUERY = "(prefers-color-scheme: light)";

export function themeOf(record: Appearance, system: SystemTheme): SystemTheme {
  if (record.material === "glass") return "dark";
  if (record.material === "liquid") return "light";
  return record.theme === "system" ? system : record.theme;
}

export function markTheme(root: HTMLElement, record: Appearance, system: SystemTheme): void {
  root.dataset.theme = themeOf(record, system);
  root.style.setProperty("--note-font", noteFont(record.fontFamily));
  root.style.setProperty("--note-font-size", `${record.fontSize}px`);
  root.style.setProperty("--note-title-size", `${record.fontSize + 3}px`);
  root.dataset.animations = String(record.animations);
}

export function applyTheme(root: HTMLElement = document.documentElement): () => void {
  let record: Appearance = defaultAppearance;
  const media = window.matchMedia(LIGHT_QUERY);
  let system: SystemTheme = media.matches ? "light" : "dark";
  // Moves on every system-theme change, so that a slower answer can tell it was overtaken.
  let changes = 0;
  let disposed = false;
  const cleanups: Array<() => void> = [];
  const apply = () => markTheme(root, record, system);

  const onMedia = (event: MediaQueryListEvent) => {
    changes += 1;
    system = event.matches ? "light" : "dark";
    apply();
  };
  media.addEventListener("change", onMedia);
  cleanups.push(() => media.removeEventListener("change", onMedia));
  apply();

  subscribeAppearance((next) => {
    if (disposed) return;
    record = next;
    apply();
  }).then(
    (stop) => (disposed ? stop() : cleanups.push(stop)),
    () => {
      // Keeps the default record and stops following; the window shows no message.
    },
  );

  cleanups.push(
    listen("appearance-system-theme", (theme) => {
      if (disposed) return;
      changes += 1;
      system = theme;
      apply();
    }),
  );
  const asked = changes;
  trackedInvoke("appearance_system_theme").then(
    (theme) => {
      if (disposed || changes !== asked) return;
      system = theme;
      apply();
    },
    () => {},
  );

  return () => {
    disposed = true;
    for (const cleanup of cleanups.splice(0)) cleanup();
  };
}
