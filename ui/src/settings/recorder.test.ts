import { describe, expect, it, vi } from "vitest";
import { Recorder, type RecorderHost } from "./recorder.svelte";
import type { Bindings, SystemStatus } from "./records";
import { recordingPrompt } from "../shared/keyboard";

const status = (bindings: Bindings): SystemStatus => ({
  bindings,
  active: [],
  errors: [],
  autostart: false,
  autostartAllowed: true,
  collections: 0,
  startup: null,
});

function host() {
  const bindings = { reveal: "Ctrl+Alt+F9", collect: "", clipboard: "Ctrl+Backquote" };
  const fake = {
    status: vi.fn(async () => status(bindings)),
    configure: vi.fn(async (next: Bindings) => status(next)),
    recording: vi.fn(async () => null),
    focusRow: vi.fn(),
    windowFocused: () => true,
  };
  return fake satisfies RecorderHost;
}

const key = (code: string, key: string, mods: Partial<KeyboardEventInit> = {}) =>
  new KeyboardEvent("keydown", { code, key, cancelable: true, ...mods });

describe("shortcut recording", () => {
  it("asks for a modifier, then saves the pressed combination with the other two", async () => {
    const h = host();
    const recorder = new Recorder(h);
    await recorder.show();
    await recorder.start("collect");
    expect(h.recording).toHaveBeenLastCalledWith(true);
    expect(recorder.recording).toBe("collect");

    const bare = key("F9", "F9");
    expect(recorder.keydown(bare)).toBe(true);
    expect(bare.defaultPrevented).toBe(true);
    expect(recorder.rowError).toBe(recordingPrompt);
    expect(h.configure).not.toHaveBeenCalled();

    recorder.keydown(key("F9", "F9", { shiftKey: true }));
    await vi.waitFor(() => expect(recorder.saved).toBe("已保存并生效"));
    expect(h.configure).toHaveBeenCalledWith({
      reveal: "Ctrl+Alt+F9",
      collect: "Shift+F9",
      clipboard: "Ctrl+Backquote",
    });
    expect(recorder.recording).toBeNull();
    expect(h.recording).toHaveBeenLastCalledWith(false);
  });

  it("stays recording with the refusal under the row; the binding stays as it was", async () => {
    const h = host();
    h.configure.mockRejectedValueOnce("快捷键 Ctrl+Alt+K 已被占用");
    const recorder = new Recorder(h);
    await recorder.show();
    await recorder.start("reveal");
    recorder.keydown(key("KeyK", "k", { ctrlKey: true, altKey: true }));
    await vi.waitFor(() => expect(recorder.saving).toBe(false));
    expect(recorder.recording).toBe("reveal");
    expect(recorder.rowError).toContain("未能应用，之前的有效设置保持不变。");
    expect(recorder.status?.bindings.reveal).toBe("Ctrl+Alt+F9");
  });

  it("clears one binding, and Escape or Tab cancel", async () => {
    const h = host();
    const recorder = new Recorder(h);
    await recorder.show();
    await recorder.clear("clipboard");
    expect(h.configure).toHaveBeenLastCalledWith({
      reveal: "Ctrl+Alt+F9",
      collect: "",
      clipboard: "",
    });
    await recorder.start("reveal");
    recorder.keydown(key("Escape", "Escape"));
    expect(recorder.recording).toBeNull();
    expect(h.focusRow).toHaveBeenLastCalledWith("reveal");
    await recorder.start("reveal");
    const tab = key("Tab", "Tab");
    expect(recorder.keydown(tab)).toBe(false);
    expect(tab.defaultPrevented).toBe(false);
    expect(recorder.recording).toBeNull();
  });

  it("saves a registered shortcut that the host reports while recording", async () => {
    const h = host();
    const recorder = new Recorder(h);
    await recorder.show();
    recorder.recorded("Ctrl+Alt+F1");
    expect(h.configure).not.toHaveBeenCalled();
    await recorder.start("collect");
    recorder.recorded("alt+super+F9");
    await vi.waitFor(() => expect(h.configure).toHaveBeenCalledOnce());
    expect(h.configure.mock.calls[0]![0].collect).toBe("Alt+Super+F9");
    await vi.waitFor(() => expect(recorder.recording).toBeNull());
    await recorder.start("clipboard");
    recorder.recorded("control+Backquote");
    await vi.waitFor(() => expect(h.configure).toHaveBeenCalledTimes(2));
    expect(h.configure.mock.calls[1]![0].clipboard).toBe("Ctrl+Backquote");
  });
});
