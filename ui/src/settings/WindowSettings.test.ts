import { flushSync, mount, unmount } from "svelte";
import { expect, it, onTestFinished, vi } from "vitest";
import { fakeHost, HostFailure } from "../bridge/test-host";
import WindowSettings from "./WindowSettings.svelte";

const controls = (width: number) => ({
  memory: { monitor: "DP-1", edge: "top", floating: false, width, height: 480 },
  monitors: ["DP-1"],
  sidePosition: 50,
  maxWidth: 1200,
  maxHeight: 900,
});

it("keeps the refusal on screen and the answered size in the fields", async () => {
  let reads = 0;
  const host = fakeHost({
    window_controls: () => {
      reads += 1;
      if (reads > 1) throw new HostFailure("窗口尚未就绪");
      return controls(440.4);
    },
    window_configure: () => {
      throw new HostFailure("屏幕已断开");
    },
  });
  const view = mount(WindowSettings, { target: document.body });
  onTestFinished(() => {
    unmount(view);
    vi.unstubAllGlobals();
  });
  const width = await vi.waitFor(() => {
    const field = document.querySelector<HTMLInputElement>("#setting-window input");
    expect(field?.value).toBe("440");
    return field!;
  });
  const apply = [...document.querySelectorAll("button")].find(
    (button) => button.textContent?.trim() === "应用尺寸",
  )!;
  for (const [text, enabled] of [
    ["319", false],
    ["1201", false],
    ["600", true],
  ] as const) {
    width.value = text;
    width.dispatchEvent(new Event("input", { bubbles: true }));
    flushSync();
    expect(apply.disabled).toBe(!enabled);
  }
  apply.click();
  // The read after the refusal fails too; that failure must not replace the refusal.
  await vi.waitFor(() => expect(reads).toBe(2));
  await vi.waitFor(() => expect(apply.disabled).toBe(false));
  expect(host.named("window_configure")[0]!.args).toEqual({
    change: { type: "size", width: 600, height: 480 },
  });
  expect(document.querySelector("[role=alert]")?.textContent).toBe(
    "未能应用，原窗口设置保持不变。屏幕已断开",
  );
});
