import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { deferred, fakeHost, HostFailure } from "./bridge/test-host";
import { defaultAppearance, type Appearance } from "./shared/appearance-record";
import { applyTheme, themeOf } from "./theme";

type Listener = (event: { matches: boolean }) => void;
let media: { matches: boolean; listeners: Set<Listener> };

beforeEach(() => {
  media = { matches: false, listeners: new Set() };
  vi.stubGlobal("matchMedia", () => ({
    get matches() {
      return media.matches;
    },
    addEventListener: (_: string, listener: Listener) => media.listeners.add(listener),
    removeEventListener: (_: string, listener: Listener) => media.listeners.delete(listener),
  }));
});
afterEach(() => vi.unstubAllGlobals());

const record = (patch: Partial<Appearance>): Appearance => ({ ...defaultAppearance, ...patch });
const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("theme of a window", () => {
  it.each([
    ["glass", "light", "light", "dark"],
    ["liquid", "dark", "dark", "light"],
    ["black", "system", "light", "light"],
    ["black", "system", "dark", "dark"],
    ["black", "light", "dark", "light"],
  ] as const)("material %s, theme %s, system %s gives %s", (material, theme, system, want) => {
    expect(themeOf(record({ material, theme }), system)).toBe(want);
  });
});

describe("applyTheme", () => {
  it("shows the default record until the host's arrives, then follows newer revisions", async () => {
    const read = deferred<Appearance>();
    const host = fakeHost({
      appearance_get: () => read.promise,
      appearance_system_theme: () => "dark",
    });
    const root = document.createElement("html");
    const dispose = applyTheme(root);
    expect(root.dataset.theme).toBe("dark");
    expect(root.style.getPropertyValue("--note-font-size")).toBe("14px");
    expect(root.style.getPropertyValue("--note-title-size")).toBe("17px");

    host.emit("appearance-changed", record({ revision: 4, fontSize: 16, theme: "light" }));
    read.resolve(record({ revision: 3, fontSize: 12 }));
    await flush();
    expect(root.style.getPropertyValue("--note-font-size")).toBe("16px");
    expect(root.style.getPropertyValue("--note-title-size")).toBe("19px");
    expect(root.dataset.theme).toBe("light");

    host.emit("appearance-changed", record({ revision: 4, animations: false }));
    expect(root.dataset.animations).toBe("false");
    dispose();
    host.emit("appearance-changed", record({ revision: 9, fontSize: 20 }));
    expect(root.style.getPropertyValue("--note-font-size")).toBe("14px");
  });

  it("drops a system-theme answer overtaken by an event", async () => {
    const answer = deferred<string>();
    const host = fakeHost({
      appearance_get: () => record({ theme: "system", revision: 1 }),
      appearance_system_theme: () => answer.promise,
    });
    const root = document.createElement("html");
    const dispose = applyTheme(root);
    await flush();
    host.emit("appearance-system-theme", "light");
    answer.resolve("dark");
    await flush();
    expect(root.dataset.theme).toBe("light");
    for (const listener of media.listeners) listener({ matches: false });
    expect(root.dataset.theme).toBe("dark");
    dispose();
    expect(media.listeners.size).toBe(0);
  });

  it("keeps the default record when the window may not read the appearance", async () => {
    const host = fakeHost({
      appearance_get: () => {
        throw new HostFailure("不允许读取外观");
      },
      appearance_system_theme: () => "light",
    });
    const root = document.createElement("html");
    applyTheme(root);
    await flush();
    host.emit("appearance-changed", record({ revision: 5, theme: "light", material: "glass" }));
    expect(root.dataset.theme).toBe("dark");
  });
});
