import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { fakeHost, sessionInfo } from "./bridge/test-host";
import { installUpdateHandover } from "./handover";
import { start } from "./router";
import { defaultAppearance } from "./shared/appearance-record";

vi.mock("./handover", () => ({ installUpdateHandover: vi.fn(() => () => {}) }));

beforeEach(() => {
  vi.mocked(installUpdateHandover).mockClear();
  vi.stubGlobal("matchMedia", () => ({
    matches: true,
    addEventListener() {},
    removeEventListener() {},
  }));
  // jsdom measures nothing; views that bind their size only need the observer to exist.
  vi.stubGlobal(
    "ResizeObserver",
    class {
      observe() {}
      unobserve() {}
      disconnect() {}
    },
  );
  document.body.innerHTML = '<div id="app"></div>';
});
afterEach(() => vi.unstubAllGlobals());

function host() {
  return fakeHost({
    appearance_get: () => ({ ...defaultAppearance, revision: 2, theme: "dark" }),
    appearance_system_theme: () => "light",
    update_saved: () => null,
    session_info: () => sessionInfo({ window: "settings", dataRoot: "/d" }),
  });
}

const root = () => document.createElement("html");

describe("start-up", () => {
  it("keeps the settings window light and leaves its view to the settings section table", async () => {
    const h = host();
    const r = root();
    const started = start(new URLSearchParams("window=settings&section=about"), r);
    expect(r.dataset).toMatchObject({ window: "settings", theme: "light" });
    expect(r.dataset.platform).toMatch(/^(macos|windows|linux)$/);
    expect(h.named("appearance_get")).toHaveLength(0);
    expect(installUpdateHandover).toHaveBeenCalledOnce();
    // Its view mounts here, not into a later test's page, where its calls would be counted.
    await started;
  });

  it("gives a clipboard window at an island level both classes and no shell hand-over", async () => {
    host();
    const r = root();
    await start(new URLSearchParams("window=clipboard&poc=09"), r);
    expect([...r.classList].sort()).toEqual(["clipboard-window", "island-mode"]);
    expect(installUpdateHandover).not.toHaveBeenCalled();
  });

  it("routes a lab settings window to the sample, themed by the appearance", async () => {
    const h = host();
    const r = root();
    await start(new URLSearchParams("window=settings&lab=1&section=appearance"), r);
    expect(r.dataset.window).toBe("lab");
    await vi.waitFor(() => expect(r.dataset.theme).toBe("dark"));
    await vi.waitFor(() => expect(document.body.textContent).toContain("设置窗口实验"));
    expect(h.named("session_info")).toHaveLength(1);
    expect(installUpdateHandover).toHaveBeenCalledOnce();
  });

  // The hand-over reads "window" itself, so a lab settings window waits for appearance saves too.
  it("lets only settings windows wait for appearance saves", () => {
    host();
    for (const [query, waits] of [
      ["window=settings&section=about", true],
      ["window=settings&lab=1", true],
      ["window=main&poc=07", false],
      ["window=preview&lab=1", false],
    ] as const) {
      vi.mocked(installUpdateHandover).mockClear();
      void start(new URLSearchParams(query), root());
      const options = vi.mocked(installUpdateHandover).mock.calls[0]?.[0];
      expect(options?.preferences !== undefined, query).toBe(waits);
    }
  });
});
