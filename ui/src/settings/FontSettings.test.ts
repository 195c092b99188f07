import { mount, unmount } from "svelte";
import { expect, it, onTestFinished, vi } from "vitest";
import { fakeHost, HostFailure, type Handler } from "../bridge/test-host";
import { defaultAppearance } from "../shared/appearance-record";
import FontSettings from "./FontSettings.svelte";

function show(families: Handler) {
  fakeHost({
    appearance_get: () => ({ ...defaultAppearance, revision: 1, fontFamily: "霞鹜文楷" }),
    font_families: families,
  });
  const view = mount(FontSettings, { target: document.body });
  onTestFinished(() => {
    unmount(view);
    vi.unstubAllGlobals();
  });
}

const select = () => document.querySelector<HTMLSelectElement>("#font-family")!;

it.each([
  ["not installed", () => ["Noto Sans"], "霞鹜文楷（当前不可用）", ""],
  [
    "unknown",
    () => {
      throw new HostFailure("暂时无法读取已安装字体");
    },
    "霞鹜文楷",
    "暂时无法读取已安装字体",
  ],
] as const)("keeps a stored family selected while it is %s", async (_, families, label, alert) => {
  show(families);
  await vi.waitFor(() => {
    expect(select().value).toBe("霞鹜文楷");
    expect(select().selectedOptions[0]?.textContent?.trim()).toBe(label);
    expect(document.querySelector("[role=alert]")?.textContent ?? "").toBe(alert);
  });
});
