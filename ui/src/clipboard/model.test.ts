import { afterEach, describe, expect, it, vi } from "vitest";
import { deferred, fakeHost, HostFailure } from "../bridge/test-host";
import { defaultAppearance } from "../shared/appearance-record";
import { ClipboardModel } from "./model.svelte";
import type { ClipEntry, ClipListing } from "./records";

const entry = (id: number, text = `条目 ${id}`): ClipEntry => ({
  id,
  text,
  kind: "text",
  files: [],
  available: true,
  dimensions: null,
  copiedAt: id,
  usedAt: null,
  order: id,
});
const listing = (ids: number[]): ClipListing => ({
  restriction: null,
  entries: ids.map((id) => entry(id)),
  limit: 500,
  count: ids.length,
});

const hooks = () => ({
  focusSearch: vi.fn(),
  scrollTop: vi.fn(),
  revealFocused: vi.fn(),
  tick: () => Promise.resolve(),
  frame: () => Promise.resolve(),
});

async function until(check: () => boolean): Promise<void> {
  await vi.waitFor(() => expect(check()).toBe(true), { timeout: 2000 });
}

function host(extra: Record<string, (args: unknown) => unknown> = {}) {
  return fakeHost({
    appearance_get: () => defaultAppearance,
    clipboard_ready: () => null,
    clipboard_material: () => "black",
    clipboard_show: () => null,
    clipboard_close: () => null,
    clipboard_list: () => listing([5, 4, 3, 2, 1]),
    ...extra,
  });
}

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("sessions", () => {
  it("a view that loads during a session opens it, lists it and selects the first entry", async () => {
    const h = host({ clipboard_ready: () => ({ session: 3, advance: 0 }) });
    const model = new ClipboardModel(hooks());
    await model.start();
    await until(() => model.visible);
    expect(model.session).toBe(3);
    expect(model.selection.ids).toEqual([5]);
    expect(h.named("clipboard_show")[0]?.args).toMatchObject({ session: 3 });
    model.stop();
  });

  it("advances that arrive before the opening highlight the matching entry", async () => {
    const h = host();
    const model = new ClipboardModel(hooks());
    await model.start();
    h.emit("clipboard-advance", { session: 1, advance: 1 });
    h.emit("clipboard-advance", { session: 1, advance: 2 });
    h.emit("clipboard-show", { session: 1, advance: 0 });
    await until(() => model.selection.focus === 3);
    expect(model.selection.ids).toEqual([3]);
    model.stop();
  });

  it("a late listing of a closed session changes nothing", async () => {
    const late = deferred<ClipListing>();
    const h = host({ clipboard_list: () => late.promise });
    const model = new ClipboardModel(hooks());
    await model.start();
    h.emit("clipboard-show", { session: 1, advance: 0 });
    await until(() => h.named("clipboard_list").length === 1);
    h.emit("clipboard-hide", { session: 1, advance: 0 });
    late.resolve(listing([9]));
    await new Promise((done) => setTimeout(done, 0));
    expect(model.entries).toEqual([]);
    model.stop();
  });
});

describe("search and use", () => {
  it("an input method's uncommitted text filters nothing; the committed text does", async () => {
    const h = host();
    const model = new ClipboardModel(hooks());
    await model.start();
    h.emit("clipboard-show", { session: 1, advance: 0 });
    await until(() => model.visible);
    vi.useFakeTimers();
    model.startComposition();
    model.input("n", true);
    model.input("ni", false); // an input event that doesn't say it composes, between the two
    await vi.advanceTimersByTimeAsync(200);
    expect(model.query).toBe("");
    model.endComposition("你");
    model.input("你", false);
    await vi.advanceTimersByTimeAsync(65);
    vi.useRealTimers();
    await until(() => model.listedQuery === "你");
    expect(h.named("clipboard_list").map((c) => (c.args as { query: string }).query)).toEqual([
      "",
      "你",
    ]);
    model.stop();
  });

  it("typing sends one listing 65 ms after the last key, and Enter waits for it", async () => {
    const h = host({
      clipboard_list: (args) =>
        (args as { query: string }).query === "ab" ? listing([2]) : listing([5, 4, 3, 2, 1]),
      clipboard_use: () => ({ warning: null }),
    });
    const model = new ClipboardModel(hooks());
    await model.start();
    h.emit("clipboard-show", { session: 1, advance: 0 });
    await until(() => model.visible);
    vi.useFakeTimers();
    model.setQuery("a");
    await vi.advanceTimersByTimeAsync(30);
    model.setQuery("ab");
    await model.use("paste");
    expect(h.named("clipboard_use")).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(65);
    vi.useRealTimers();
    await until(() => model.listedQuery === "ab");
    expect(h.named("clipboard_list").map((c) => (c.args as { query: string }).query)).toEqual([
      "",
      "ab",
    ]);
    await model.use("plain");
    expect(h.named("clipboard_use")[0]?.args).toEqual({ session: 1, ids: [2], mode: "plain" });
    model.stop();
  });

  it("a range keeps list order; a failed use keeps the window with its message", async () => {
    const h = host({
      clipboard_use: () => {
        throw new HostFailure("所选历史已不在列表中；未更新排序");
      },
    });
    const model = new ClipboardModel(hooks());
    await model.start();
    h.emit("clipboard-show", { session: 1, advance: 0 });
    await until(() => model.visible);
    model.select(2, false, false);
    model.select(4, false, true);
    model.select(5, true, false);
    expect(model.selection.ids).toEqual([5, 4, 3, 2]);
    await model.use("paste");
    expect(h.named("clipboard_use")[0]?.args).toMatchObject({ ids: [5, 4, 3, 2] });
    expect(model.error).toBe("所选历史已不在列表中；未更新排序");
    expect(model.busy).toBe(false);
    expect(model.opened).toBe(true);
    model.stop();
  });
});

describe("refresh and preview", () => {
  it("a refresh after the selection left says so, a reset selects the first, a warning shows", async () => {
    let ids = [5, 4, 3];
    const h = host({
      clipboard_list: () => listing(ids),
      clipboard_use: () => ({ warning: "粘贴已发送，但历史排序未保存；请勿重复粘贴" }),
    });
    const model = new ClipboardModel(hooks());
    await model.start();
    h.emit("clipboard-show", { session: 1, advance: 0 });
    await until(() => model.visible);
    model.select(3, false, false);
    ids = [7, 6];
    h.emit("clipboard-history-state", {});
    await until(() => model.entries.length === 2);
    expect(model.selection.ids).toEqual([]);
    expect(model.error).toBe("所选记录已不在当前列表中");
    model.retry();
    await until(() => model.selection.focus === 7);
    expect(model.error).toBe("");
    await model.use("paste");
    expect(model.error).toBe("粘贴已发送，但历史排序未保存；请勿重复粘贴");
    model.stop();
  });

  it("the preview lays out, loads the focused entry and unmounts 100 ms after collapsing", async () => {
    let side = "right";
    const h = host({
      clipboard_layout: (args) => ((args as { expanded: boolean }).expanded ? side : "right"),
      clipboard_detail: () => ({ text: "条目 5", files: [], available: true }),
    });
    const model = new ClipboardModel(hooks());
    await model.start();
    h.emit("clipboard-show", { session: 1, advance: 0 });
    await until(() => model.visible);
    model.setExpanded(true);
    await until(() => model.revealed);
    expect(model.detail?.text).toBe("条目 5");
    expect(h.named("clipboard_detail")[0]?.args).toEqual({ session: 1, id: 5 });

    vi.useFakeTimers();
    model.setExpanded(false);
    expect(model.revealed).toBe(false);
    await vi.advanceTimersByTimeAsync(99);
    expect(model.previewMounted).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    expect(model.previewMounted).toBe(false);
    vi.useRealTimers();

    // Covering the list, the pane goes at once.
    side = "overlay";
    model.setExpanded(true);
    await until(() => model.revealed && model.side === "overlay");
    model.setExpanded(false);
    expect(model.previewMounted).toBe(false);
    await until(() => h.named("clipboard_layout").length === 4);
    expect(
      h.named("clipboard_layout").map((c) => (c.args as { expanded: boolean }).expanded),
    ).toEqual([true, false, true, false]);
    model.stop();
  });
});
