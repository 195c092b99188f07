import { flushSync, mount, unmount } from "svelte";
import { afterEach, describe, expect, it, vi } from "vitest";
import { fakeHost, HostFailure } from "../bridge/test-host";
import App from "./App.svelte";
import type { Action, Snapshot } from "./contract";

let component: ReturnType<typeof mount> | null = null;
afterEach(() => {
  if (component) unmount(component);
  component = null;
  document.body.innerHTML = "";
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const session = (window: string) => ({
  platform: "macos",
  profile: "production",
  identifier: "app.pellora.desktop",
  dataRoot: "/home/u/Library/Application Support/app.pellora.desktop",
  window,
  storage: "volatile-substitute",
  automation: false,
  processId: 42,
});

// The host's save substitute in miniature: it acknowledges every collapse.
function labHost(window: string, resumed: Snapshot | null = null) {
  return fakeHost({
    session_info: () => session(window),
    resume_sample: () => ({
      snapshot: resumed,
      state: { mode: "expanded", intent: 1, savedRevision: resumed ? resumed.revision : null },
    }),
    dispatch: (args) => {
      const action = (args as { action: Action }).action;
      if (action.type === "expand") {
        return {
          outcome: "expanded",
          state: { mode: "expanded", intent: action.intent, savedRevision: null },
          requestId: null,
          pageId: null,
          revision: null,
        };
      }
      return {
        outcome: "saved",
        state: {
          mode: "collapsed",
          intent: action.intent,
          savedRevision: action.snapshot.revision,
        },
        requestId: action.requestId,
        pageId: action.snapshot.pageId,
        revision: action.snapshot.revision,
      };
    },
    close_window: () => null,
    open_lab_window: () => {
      throw new HostFailure("Unknown laboratory window");
    },
  });
}

function start() {
  component = mount(App, { target: document.body });
}

const text = () => document.body.textContent ?? "";
const button = (name: string) =>
  [...document.querySelectorAll("button")].find(
    (b) => b.textContent?.trim() === name || b.getAttribute("aria-label") === name,
  ) as HTMLButtonElement;

describe("engineering sample", () => {
  it("edits, saves and collapses, then edits on", async () => {
    const host = labHost("main");
    start();
    expect(text()).toContain("正在连接桌面宿主…");
    await vi.waitFor(() => expect(text()).toContain("尚未模拟保存"));
    const title = document.querySelector("input") as HTMLInputElement;
    expect(title.value).toBe("留一点空间，给想法");
    title.value = "周一";
    title.dispatchEvent(new Event("input", { bubbles: true }));
    flushSync();
    button("模拟保存并收起").click();
    await vi.waitFor(() => expect(text()).toContain("模拟保存已确认"));
    expect(document.querySelector('[aria-label="已收起的样例"]')?.textContent).toContain("周一");
    expect(host.named("dispatch")[0]?.args).toMatchObject({
      action: { type: "collapse", intent: 2, requestId: "sample-2-1" },
    });
    button("继续编辑").click();
    await vi.waitFor(() => expect(document.querySelector("textarea")).not.toBeNull());
    expect(text()).toContain("模拟保存已确认");
  });

  it("resumes the host's saved snapshot", async () => {
    labHost("main", {
      schemaVersion: 1,
      pageId: "sample-page",
      revision: 3,
      title: "留下的",
      text: "正文",
    });
    start();
    await vi.waitFor(() => expect(text()).toContain("模拟保存已确认"));
    expect((document.querySelector("textarea") as HTMLTextAreaElement).value).toBe("正文");
  });

  it("shows the page errors of failed host calls", async () => {
    labHost("main");
    start();
    await vi.waitFor(() => expect(text()).toContain("尚未模拟保存"));
    button("设置窗口实验").click();
    await vi.waitFor(() => expect(text()).toContain("实验窗口未能打开，请关闭后重试。"));

    unmount(component!);
    fakeHost({});
    start();
    await vi.waitFor(() => expect(document.querySelector('[role="alert"]')).not.toBeNull());
    expect(text()).toContain("无法连接桌面宿主。");
    expect(text()).not.toContain("正在连接桌面宿主…");
  });

  it("closes a lab window on Escape unless a composition holds the key", async () => {
    const host = labHost("settings");
    vi.spyOn(document, "hasFocus").mockReturnValue(true);
    let now = 1000;
    vi.spyOn(performance, "now").mockImplementation(() => now);
    start();
    await vi.waitFor(() => expect(text()).toContain("设置窗口实验"));
    expect(text()).toContain("此窗口用于验证独立生命周期与权限边界。");
    window.dispatchEvent(new CompositionEvent("compositionstart"));
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }));
    window.dispatchEvent(new CompositionEvent("compositionend"));
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }));
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(host.named("close_window")).toHaveLength(0);
    now += 50;
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }));
    await vi.waitFor(() => expect(host.named("close_window")).toHaveLength(1));
  });
});
