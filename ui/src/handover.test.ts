import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { disarmTracking, trackedInvoke } from "./bridge/invoke";
import { deferred, fakeHost, HostFailure } from "./bridge/test-host";
import { defaultAppearance } from "./shared/appearance-record";
import { installUpdateHandover, type PreferencesState } from "./handover";

let app: HTMLElement;
let uninstall = () => {};

beforeEach(() => {
  vi.useFakeTimers();
  document.body.innerHTML = '<div id="app"></div>';
  app = document.getElementById("app") as HTMLElement;
});
afterEach(() => {
  uninstall();
  disarmTracking();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

function setup(handlers = {}, preferences?: () => Promise<PreferencesState>) {
  const host = fakeHost({ update_saved: () => null, ...handlers });
  uninstall = installUpdateHandover({ app: () => app, ...(preferences ? { preferences } : {}) });
  const answers = () => host.named("update_saved").map((call) => call.args);
  return { host, answers };
}

const compose = (type: "compositionstart" | "compositionend") =>
  document.dispatchEvent(new CompositionEvent(type));

describe("update hand-over", () => {
  it("answers saved, stays inert until its own update-ended", async () => {
    const { host, answers } = setup();
    host.emit("update-prepare", 5);
    expect(app.inert).toBe(true);
    await vi.advanceTimersByTimeAsync(60);
    expect(answers()).toEqual([{ id: 5, saved: true }]);
    host.emit("update-ended", 4);
    expect(app.inert).toBe(true);
    host.emit("update-ended", 5);
    expect(app.inert).toBeFalsy();
  });

  it("answers only the newer of two preparations", async () => {
    const gate = deferred<unknown>();
    const { host, answers } = setup({ appearance_get: () => gate.promise });
    void trackedInvoke("appearance_get");
    host.emit("update-prepare", 5);
    host.emit("update-prepare", 6);
    await vi.advanceTimersByTimeAsync(10);
    gate.resolve({ ...defaultAppearance });
    await vi.advanceTimersByTimeAsync(200);
    expect(answers()).toEqual([{ id: 6, saved: true }]);
    host.emit("update-ended", 5);
    expect(app.inert).toBe(true);
    host.emit("update-ended", 6);
    expect(app.inert).toBeFalsy();
  });

  it("waits out a composition and its 80 ms tail", async () => {
    const { host, answers } = setup();
    compose("compositionstart");
    compose("compositionend");
    await vi.advanceTimersByTimeAsync(30);
    host.emit("update-prepare", 1);
    expect(app.inert).toBeFalsy();
    await vi.advanceTimersByTimeAsync(40);
    expect(app.inert).toBeFalsy();
    await vi.advanceTimersByTimeAsync(40);
    expect(app.inert).toBe(true);
    await vi.advanceTimersByTimeAsync(60);
    expect(answers()).toEqual([{ id: 1, saved: true }]);
  });

  it("keeps waiting when a new composition begins inside the previous tail", async () => {
    const { host } = setup();
    compose("compositionstart");
    compose("compositionend");
    await vi.advanceTimersByTimeAsync(50);
    compose("compositionstart");
    host.emit("update-prepare", 2);
    await vi.advanceTimersByTimeAsync(500);
    expect(app.inert).toBeFalsy();
    compose("compositionend");
    await vi.advanceTimersByTimeAsync(130);
    expect(app.inert).toBe(true);
  });

  it("answers false once when a tracked command fails or the host refuses saved", async () => {
    const gate = deferred<unknown>();
    const first = setup({ appearance_get: () => gate.promise });
    void trackedInvoke("appearance_get").catch(() => {});
    first.host.emit("update-prepare", 3);
    gate.reject(new HostFailure("broken"));
    await vi.advanceTimersByTimeAsync(200);
    expect(first.answers()).toEqual([{ id: 3, saved: false }]);
    uninstall();

    const second = setup({
      update_saved: (args: unknown) => {
        if ((args as { saved: boolean }).saved) throw new HostFailure("保存请求已结束");
        return null;
      },
    });
    second.host.emit("update-prepare", 4);
    await vi.advanceTimersByTimeAsync(200);
    expect(second.answers()).toEqual([
      { id: 4, saved: true },
      { id: 4, saved: false },
    ]);
  });

  it("in the settings window waits for appearance saves and refuses on their error", async () => {
    const store = { saving: true, error: "" };
    const { host, answers } = setup({}, async () => store);
    host.emit("update-prepare", 7);
    await vi.advanceTimersByTimeAsync(300);
    expect(answers()).toEqual([]);
    store.saving = false;
    await vi.advanceTimersByTimeAsync(50);
    expect(answers()).toEqual([{ id: 7, saved: true }]);

    store.error = "未能保存，仍保留之前的设置。broken";
    host.emit("update-prepare", 8);
    await vi.advanceTimersByTimeAsync(100);
    expect(answers()).toContainEqual({ id: 8, saved: false });
  });
});
