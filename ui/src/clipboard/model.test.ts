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
