import { flushSync, mount, unmount } from "svelte";
import { afterEach, describe, expect, it, vi } from "vitest";
import { deferred, fakeHost, type Handler } from "../bridge/test-host";
import IslandView from "./IslandView.svelte";
import type { IslandLayout } from "./layout-record";
import type { Page } from "./records";

// The order of the first layout's answer and the editor module's evaluation.
const order = vi.hoisted(() => [] as string[]);
vi.mock(import("../editor/Editor.svelte"), async (original) => {
  order.push("editor");
  return original();
});

let component: ReturnType<typeof mount> | null = null;
afterEach(() => {
  if (component) unmount(component);
  component = null;
  document.body.innerHTML = "";
  vi.unstubAllGlobals();
});

const rect = (x: number, y: number, width: number, height: number) => ({ x, y, width, height });
// A normal run's motion record; the lab's fixed prototype publishes none.
const motionInfo = {
  transitionId: 1,
  active: false,
  floating: false,
  gesture: false,
  snapEdge: null,
  openness: 1,
  safeTop: 0,
  contentWidth: 400,
  contentHeight: 300,
  material: "black",
  requestedMaterial: "black",
  fallback: null,
  memory: null,
};
const layout = (generation: number, expanded: boolean, springs = true): IslandLayout => ({
  generation,
  geometry: {
    edge: "top",
    expanded,
    width: 400,
    height: expanded ? 300 : 40,
    body: rect(0, 0, 400, expanded ? 300 : 40),
    pager: expanded ? rect(100, 270, 200, 24) : null,
    close: expanded ? rect(370, 8, 22, 22) : null,
    controlOpacity: 1,
  },
  motion: springs ? motionInfo : null,
});
const page = (pageId: string): Page => ({
  pageId,
  schemaVersion: 1,
  revision: 1,
  title: `title ${pageId}`,
  document: { type: "doc", content: [] },
});

function islandHost(expanded = true, springs = true) {
  return fakeHost(islandHandlers(expanded, springs));
}

function islandHandlers(expanded = true, springs = true): Record<string, Handler> {
  return {
    storage_index: () => ({
      pages: ["a", "b"].map((id) => ({ pageId: id, title: `title ${id}`, summary: "" })),
      settings: { currentPage: "a" },
      warning: null,
    }),
    storage_page: (args) => page((args as { id: string }).id),
    storage_save: (args) => {
      const { requestId, page: p } = args as { requestId: string; page: Page };
      return { requestId, pageId: p.pageId, revision: p.revision };
    },
    storage_settings: () => null,
    island_layout: () => layout(1, expanded, springs),
    motion_action: () => null,
    configure_island: (args) => layout(2, (args as { expanded: boolean }).expanded, false),
    system_ready: () => null,
    agent_ready: () => null,
    lifecycle_status: () => ({
      revision: 0,
      session: null,
      phase: "normal",
      retention: "active",
      hideToken: 0,
    }),
    storage_finish_exit: () => null,
    lifecycle_idle: () => null,
    link_click: () => null,
    search_close: () => null,
    lifecycle_drag: () => null,
  };
}

// The editor module loads on first use, which takes a while under a loaded test run.
const settle = { timeout: 10_000 };

const dots = () => [...document.querySelectorAll<HTMLButtonElement>(".dots button")];

describe("island view", () => {
  it("draws the pill from the first layout before it loads the editor", async () => {
    order.length = 0;
    const first = deferred<IslandLayout>();
    const host = fakeHost({ ...islandHandlers(false), island_layout: () => first.promise });
    component = mount(IslandView, { target: document.body });
    await vi.waitFor(() => expect(host.named("island_layout")).toHaveLength(1));
    order.push("layout");
    first.resolve(layout(1, false));
    await vi.waitFor(() => expect(document.querySelector("button.compact")).not.toBeNull());
    // Once loaded, the editor is mounted under the collapsed pill, ready for the first request.
    await vi.waitFor(() => expect(document.querySelector(".ProseMirror")).not.toBeNull(), settle);
    expect(order).toEqual(["layout", "editor"]);
  });

  it("lays the note out from its first opening on, and then only hides it", async () => {
    const closed = (generation: number): IslandLayout => {
      const base = layout(generation, false);
      return { ...base, motion: { ...motionInfo, openness: 0 } };
    };
    const host = fakeHost({ ...islandHandlers(false), island_layout: () => closed(1) });
    component = mount(IslandView, { target: document.body });
    await vi.waitFor(() => expect(document.querySelector(".ProseMirror")).not.toBeNull(), settle);
    const noteLayer = () => document.querySelector<HTMLElement>(".note-layer")!;
    expect(noteLayer().style.display).toBe("none");
    host.emit("island-layout", layout(2, true));
    await vi.waitFor(() => expect(noteLayer().style.visibility).toBe("visible"));
    expect(noteLayer().style.display).toBe("");
    host.emit("island-layout", closed(3));
    await vi.waitFor(() => expect(noteLayer().style.visibility).toBe("hidden"));
    expect(noteLayer().style.display).toBe("");
  });

  it("draws a dot per page, switches with them and adds pages", async () => {
    const host = islandHost();
    component = mount(IslandView, { target: document.body });
    await vi.waitFor(() => expect(dots()).toHaveLength(2));
    expect(dots()[0]?.getAttribute("aria-label")).toBe("第 1 页，共 2 页");
    expect(dots()[0]?.getAttribute("aria-current")).toBe("page");
    // The editor mounts with the current page, and the title field opens once it is ready.
    await vi.waitFor(() => expect(document.querySelector(".ProseMirror")).not.toBeNull(), settle);
    const title = document.querySelector<HTMLInputElement>(".note-title")!;
    await vi.waitFor(() => expect(title.disabled).toBe(false), settle);
    expect(title.value).toBe("title a");
    title.value = "renamed";
    title.dispatchEvent(new Event("input", { bubbles: true }));
    await vi.waitFor(() => {
      const saves = host.named("storage_save").map((c) => (c.args as { page: Page }).page);
      expect(saves.at(-1)).toMatchObject({ pageId: "a", title: "renamed" });
    }, settle);
    // Enter goes on into the text; an input method's Enter stays in the title.
    title.focus();
    title.dispatchEvent(
      new KeyboardEvent("keydown", { key: "Enter", isComposing: true, bubbles: true }),
    );
    expect(document.activeElement).toBe(title);
    const enter = new KeyboardEvent("keydown", { key: "Enter", bubbles: true, cancelable: true });
    title.dispatchEvent(enter);
    expect(enter.defaultPrevented).toBe(true);
    await vi.waitFor(() => expect(document.activeElement?.closest(".ProseMirror")).not.toBeNull());
    dots()[1]?.click();
    await vi.waitFor(() => expect(dots()[1]?.getAttribute("aria-current")).toBe("page"));
    document.querySelector<HTMLButtonElement>(".add-page")?.click();
    flushSync();
    expect(dots()).toHaveLength(3);
    expect(dots()[2]?.getAttribute("aria-current")).toBe("page");
    // A new page resets the search window's session.
    expect(host.named("search_close").map((c) => c.args)).toEqual([{ reset: true, focus: false }]);
    await vi.waitFor(() =>
      expect(
        host
          .named("motion_action")
          .map((c) => c.args as { action: { type: string } })
          .filter((c) => c.action.type !== "closeFeedback"),
      ).toEqual([
        { action: { type: "reducedMotion", enabled: false } },
        { action: { type: "ready" } },
      ]),
    );
  });

  it("a press away while files are dragged in does not collapse the island", async () => {
    const host = islandHost();
    component = mount(IslandView, { target: document.body });
    await vi.waitFor(() => expect(dots()).toHaveLength(2));
    const outside = () =>
      host.named("motion_action").filter((call) => JSON.stringify(call.args).includes("outside"));
    document.elementFromPoint = () => document.querySelector(".note");
    const detail = { phase: "over", x: 10, y: 10, ticket: "" };
    window.dispatchEvent(new CustomEvent("pellora-file-drag", { detail }));
    await vi.waitFor(() => expect(host.named("lifecycle_drag")).toHaveLength(1));
    host.emit("shell-outside-click", 1);
    flushSync();
    expect(outside()).toHaveLength(0);

    window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }));
    host.emit("shell-outside-click", 1);
    await vi.waitFor(() => expect(outside()).toHaveLength(1));
  });

  it("says under the note why the material drawn is not the one asked for", async () => {
    const host = islandHost();
    component = mount(IslandView, { target: document.body });
    await vi.waitFor(() => expect(dots()).toHaveLength(2));
    const lines = () =>
      [...document.querySelectorAll(".note .island-error[role=status]")].map((p) => p.textContent);
    expect(lines()).toEqual([]);
    const glass = layout(5, true);
    glass.motion = {
      ...motionInfo,
      material: "black",
      requestedMaterial: "glass",
      fallback: "系统材质不可用，已使用纯色背景",
    };
    host.emit("island-layout", glass);
    await vi.waitFor(() => expect(lines()).toEqual(["系统材质不可用，已使用纯色背景"]));
    host.emit("island-layout", layout(6, true));
    await vi.waitFor(() => expect(lines()).toEqual([]));
  });

  it("shows a collection's notice for 5 s", async () => {
    const host = islandHost();
    component = mount(IslandView, { target: document.body });
    await vi.waitFor(() => expect(dots()).toHaveLength(2));
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    try {
      const notice = () => document.querySelector(".island-error")?.textContent ?? "";
      host.emit("system-collect-request", 3);
      await vi.waitFor(() => expect(notice()).toContain("collect_snapshot"));
      await vi.advanceTimersByTimeAsync(4900);
      expect(notice()).toContain("collect_snapshot");
      await vi.advanceTimersByTimeAsync(200);
      expect(notice()).toBe("");
    } finally {
      vi.useRealTimers();
    }
  });

  it("ignores an older layout and saves before exit on the host's request", async () => {
    const host = islandHost();
    component = mount(IslandView, { target: document.body });
    await vi.waitFor(() => expect(dots()).toHaveLength(2));
    host.emit("island-layout", layout(0, false));
    flushSync();
    expect(document.querySelector(".island")?.getAttribute("data-expanded")).toBe("true");
    host.emit("island-layout", layout(2, false));
    flushSync();
    expect(document.querySelector("button.compact")?.textContent).toContain("title a");
    host.emit("storage-exit-request", null);
    await vi.waitFor(() => expect(host.named("storage_finish_exit")).toHaveLength(1));
  });

  it("shows the copied-link prompt of the newest generation and sends its clicks", async () => {
    const host = islandHost(false);
    component = mount(IslandView, { target: document.body });
    await vi.waitFor(() => expect(document.querySelector("button.compact")).not.toBeNull());
    const status = (generation: number, phase: string, domain = "example.com") => ({
      enabled: true,
      configurationError: false,
      generation,
      phase,
      domain,
    });
    const prompt = () => document.querySelector<HTMLElement>(".link-prompt");
    host.emit("link-prompt", status(3, "topPrompt"));
    flushSync();
    expect(prompt()?.dataset.phase).toBe("topPrompt");
    expect(prompt()?.textContent).toContain("example.com");
    host.emit("link-prompt", status(2, "none"));
    flushSync();
    expect(prompt()).not.toBeNull();
    [...prompt()!.querySelectorAll("button")].find((b) => b.textContent === "打开")?.click();
    host.emit("link-prompt", status(4, "sideIcon"));
    flushSync();
    expect(prompt()?.classList.contains("icon-only")).toBe(true);
    expect(prompt()?.textContent).not.toContain("example.com");
    prompt()!.querySelector<HTMLButtonElement>('[aria-label="显示链接操作"]')?.click();
    await vi.waitFor(() =>
      expect(host.named("link_click").map((c) => c.args)).toEqual([
        { generation: 3, action: "open" },
        { generation: 4, action: "card" },
      ]),
    );
    host.emit("link-prompt", status(5, "none"));
    flushSync();
    expect(prompt()).toBeNull();
  });

  it("while the search window is open, closing and outside clicks only close that window", async () => {
    const host = fakeHost({ ...islandHandlers(), search_open: () => null });
    component = mount(IslandView, { target: document.body });
    const title = () => document.querySelector<HTMLInputElement>(".note-title");
    await vi.waitFor(() => expect(title()?.disabled).toBe(false), settle);
    const collapses = () =>
      host
        .named("motion_action")
        .map((c) => (c.args as { action: { type: string; expanded?: boolean } }).action)
        .filter((a) => a.type === "outside" || (a.type === "target" && a.expanded === false));
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "f", ctrlKey: true }));
    await vi.waitFor(() => expect(host.named("search_open")).toHaveLength(1));
    // The pager is out of use meanwhile, and the page behind the search window is inert.
    dots()[1]?.click();
    dots()[1]?.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true }));
    flushSync();
    expect(dots()[0]?.getAttribute("aria-current")).toBe("page");
    expect(document.querySelector(".page-tools")).toBeNull();
    expect(document.querySelector<HTMLElement>(".page-content")?.inert).toBe(true);
    host.emit("shell-outside-click", 1);
    document.querySelector<HTMLButtonElement>(".round-close")?.click();
    await vi.waitFor(() =>
      expect(host.named("search_close").map((c) => c.args)).toEqual([
        { reset: false, focus: true },
      ]),
    );
    expect(collapses()).toEqual([]);
    document.querySelector<HTMLButtonElement>(".round-close")?.click();
    await vi.waitFor(() => expect(collapses()).toEqual([{ type: "target", expanded: false }]));
  });

  it("in the fixed prototype closes by placing the island and sends no motion action", async () => {
    const host = islandHost(true, false);
    component = mount(IslandView, { target: document.body });
    await vi.waitFor(() => expect(host.named("system_ready")).toHaveLength(1));
    const close = document.querySelector<HTMLButtonElement>(".round-close")!;
    close.dispatchEvent(new Event("pointerenter"));
    close.click();
    await vi.waitFor(() =>
      expect(host.named("configure_island").map((c) => c.args)).toEqual([
        { edge: "top", expanded: false },
      ]),
    );
    expect(host.named("motion_action")).toEqual([]);
    expect(document.querySelector(".island-error")).toBeNull();
  });
});
