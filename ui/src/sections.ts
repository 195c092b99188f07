// The settings sections, each loaded on demand; a section that is loading or loaded is not
// fetched twice.
import type { Component } from "svelte";

export type SectionName = "appearance" | "updates" | "licenses" | "tools" | "reader";
type SectionModule = { default: Component<Record<string, unknown>> };
type Loader = () => Promise<SectionModule>;

// Each section registers its loader here when its view exists; an absent one loads nothing.
// Each view declares its own props; the window hands them over as it renders the view.
const view = (load: () => Promise<{ default: unknown }>) => load as unknown as Loader;
const loaders: Partial<Record<SectionName, Loader>> = {
  appearance: view(() => import("./appearance/AppearanceView.svelte")),
  updates: view(() => import("./settings/UpdatesPage.svelte")),
  licenses: view(() => import("./settings/LicensesPage.svelte")),
  tools: view(() => import("./settings/ToolsPage.svelte")),
  reader: view(() => import("./editor/bundle").then((m) => ({ default: m.ReadOnlyEditor }))),
};
const loading = new Map<SectionName, Promise<SectionModule>>();

function once(name: SectionName, loader: Loader): Loader {
  return () => {
    let module = loading.get(name);
    if (!module) {
      module = loader();
      loading.set(name, module);
      // A failed load may be tried again when the section is needed.
      module.catch(() => loading.delete(name));
    }
    return module;
  };
}

export const sectionViews: Partial<Record<SectionName, Loader>> = Object.fromEntries(
  Object.entries(loaders).map(([name, loader]) => [name, once(name as SectionName, loader)]),
);

// Which section the settings window starts loading before its own view: "about" is the updates
// section; no "section" parameter means appearance; anything unknown, the empty text too, none.
export function preloadTarget(section: string | null): SectionName | null {
  switch (section) {
    case null:
    case "appearance":
      return "appearance";
    case "about":
      return "updates";
    case "licenses":
      return "licenses";
    default:
      return null;
  }
}

export function preloadSection(section: string | null): void {
  const name = preloadTarget(section);
  const load = name ? sectionViews[name] : undefined;
  load?.().catch(() => {});
}
