// Picks each window's view from its address, marks the document root for the stylesheets and
// mounts the view into #app. Everything but the view's loading runs synchronously at start.
import { mount, type Component } from "svelte";
import { installUpdateHandover } from "./handover";
import { preloadSection } from "./sections";
import { applyTheme } from "./theme";
import { platform } from "./shared/platform";
import IslandView from "./island/IslandView.svelte";

export type ViewKind = "clipboard" | "search" | "settings" | "preview" | "island" | "sample";

export interface Route {
  view: string;
  island: boolean;
  kind: ViewKind;
}

const ISLAND_LEVELS = new Set(["01", "02", "03", "04", "05", "06", "09"]);

export function route(query: URLSearchParams): Route {
  const view = query.has("lab") ? "lab" : (query.get("window") ?? "main");
  const island = ISLAND_LEVELS.has(query.get("poc") ?? "");
  let kind: ViewKind = "sample";
  if (view === "clipboard") kind = "clipboard";
  else if (view === "search") kind = "search";
  else if (view === "settings") kind = "settings";
  else if (query.has("preview")) kind = "preview";
  else if (island) kind = "island";
  return { view, island, kind };
}

type ViewModule = { default: Component<Record<string, never>> };

// Each view joins this table when it exists; a window whose view is missing stays empty.
const views: Partial<Record<ViewKind, () => Promise<ViewModule>>> = {
  sample: () => import("./lab/App.svelte"),
  // Every start waits for the island: its view comes with the entry module, so that the pill
  // draws without a second round of module loads. It holds no editor code; the view loads the
  // editor's own chunk once its first layout is accepted.
  island: () => Promise.resolve({ default: IslandView }),
  clipboard: () => import("./clipboard/ClipboardView.svelte"),
  search: () => import("./search/SearchWindow.svelte"),
  preview: () => import("./preview/PreviewView.svelte"),
  settings: () => import("./settings/SettingsApp.svelte"),
};

const rootClasses: Partial<Record<ViewKind, string>> = {
  clipboard: "clipboard-window",
  search: "search-window",
};

export function start(query: URLSearchParams, root: HTMLElement): Promise<void> {
  const { view, island, kind } = route(query);
  root.dataset.platform = platform;
  root.dataset.window = view;
  if (view === "settings") {
    root.dataset.theme = "light";
  } else {
    const dispose = applyTheme(root);
    window.addEventListener("pagehide", dispose, { once: true });
  }
  if (island) root.classList.add("island-mode");
  // A window labelled "settings" (a lab one too) also waits for the appearance preferences.
  else
    installUpdateHandover({
      app: () => document.getElementById("app"),
      ...(query.get("window") === "settings" && {
        preferences: () => import("./appearance/preferences").then((m) => m.preferences.live),
      }),
    });
  const rootClass = rootClasses[kind];
  if (rootClass) root.classList.add(rootClass);
  if (kind === "settings") preloadSection(query.get("section"));
  const load = views[kind];
  if (!load) return Promise.resolve();
  return load().then(
    (module) => {
      const target = document.getElementById("app");
      if (target) mount(module.default, { target });
    },
    // A view that fails to load leaves the window without a view.
    (error: unknown) => console.error("view failed to load:", error),
  );
}
