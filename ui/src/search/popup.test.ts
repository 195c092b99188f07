import { describe, expect, it, vi } from "vitest";
import { deferred } from "../bridge/test-host";
import { ARCHIVE_CHANGED, SearchPopup, type PopupHost, type PopupView } from "./popup";
import type { Hit, Results } from "./records";

const hit = (pageId: string, state = "daily"): Hit => ({
  pageId,
  title: `Title ${pageId}`,
  summary: "",
  revision: 1,
  state,
});
const page = (pageId: string) => ({
  page: { pageId, schemaVersion: 1, revision: 1, title: pageId, document: { type: "doc" } },
  files: {},
});
const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

function setup(overrides: Partial<PopupHost> = {}) {
  const host: PopupHost = {
    prepare: vi.fn(async () => {}),
    search: vi.fn(async () => ({ items: [hit("a")], more: false })),
    target: vi.fn(async (id: string) => page(id)),
    metadata: vi.fn(async () => []),
    navigate: vi.fn(async () => true),
    restore: vi.fn(),
    restoreArchive: vi.fn(async () => {}),
    resize: vi.fn(),
    ...overrides,
  };
  const view: PopupView = {
    rendered: async () => {},
    scrollTop: () => 0,
    scrollTo: vi.fn(),
    focus: vi.fn(),
  };
  return { host, view, popup: new SearchPopup(host, view) };
}

describe("search popup", () => {
  it("shows only the newest of two quick searches", async () => {
    const first = deferred<Results>();
    const second = deferred<Results>();
    const { popup } = setup({
      search: vi.fn((query: string) => (query === "a" ? first : second).promise),
    });
    popup.opened = true;
    popup.input("a", false);
    await flush();
    popup.input("ab", false);
    await flush();
    second.resolve({ items: [hit("second")], more: false });
    await flush();
    first.resolve({ items: [hit("first")], more: true });
    await flush();
    expect(popup.results.map((h) => h.pageId)).toEqual(["second"]);
    expect(popup.more).toBe(false);
    expect(popup.searching).toBe(false);
  });

  it("opens a daily hit through the island and closes only once it answered", async () => {
    const answered = deferred<boolean>();
    const { popup, host } = setup({ navigate: vi.fn(() => answered.promise) });
    await popup.show(null);
    const opening = popup.openHit(hit("a"));
    await flush();
    expect(popup.opened).toBe(true);
    expect(popup.busy).toBe(true);
    answered.resolve(true);
    await opening;
    expect(popup.opened).toBe(false);
    expect(host.navigate).toHaveBeenCalledWith(hit("a"), page("a"), "");
  });

  it("refreshes the list before showing why an open failed", async () => {
    let calls = 0;
    const { popup } = setup({
      search: vi.fn(async () => ({ items: calls++ === 0 ? [hit("a")] : [], more: false })),
      navigate: vi.fn(async () => {
        throw "页面已移出日常便笺，请重新搜索";
      }),
    });
    await popup.show(null);
    await popup.openHit(hit("a"));
    expect(popup.opened).toBe(true);
    expect(popup.results).toEqual([]);
    expect(popup.error).toBe("页面已移出日常便笺，请重新搜索");
    expect(popup.busy).toBe(false);
  });

  it("previews an archived hit instead of opening it, and asks for the details size", async () => {
    const { popup, host } = setup();
    await popup.show(null);
    await popup.openHit(hit("old", "archived"));
    expect(host.navigate).not.toHaveBeenCalled();
    expect(popup.preview?.hit.pageId).toBe("old");
    expect(host.resize).toHaveBeenLastCalledWith(true);
    await popup.restoreArchived();
    expect(host.restoreArchive).toHaveBeenCalledWith(hit("old", "archived"));
    expect(popup.opened).toBe(false);
  });

  it("shows a direct page only while it is still archived", async () => {
    const archived = { pageId: "p", title: "Kept", state: "archived" as const, revision: 2 };
    const { popup } = setup({
      metadata: vi.fn(async () => [{ ...archived, state: "daily" as const }]),
    });
    await popup.show("p");
    expect(popup.error).toBe(ARCHIVE_CHANGED);
    expect(popup.preview).toBeNull();

    const { popup: other, host } = setup({ metadata: vi.fn(async () => [archived]) });
    await other.show("p");
    expect(other.preview?.hit).toMatchObject({ pageId: "p", state: "archived", revision: 2 });
    expect(host.resize).toHaveBeenLastCalledWith(false);

    // The page itself failing to load shows in its pane, not as "loading" forever.
    const { popup: broken } = setup({
      metadata: vi.fn(async () => [archived]),
      target: vi.fn(async () => Promise.reject("页面已不在归档中")),
    });
    await broken.show("p");
    expect(broken.selected?.pageId).toBe("p");
    expect(broken.previewError).toBe("页面已不在归档中");
    expect(broken.error).toBe("");
  });

  it("keeps the query across a hide and reloads as many pages as were shown", async () => {
    const pageOf = (offset: number) => Array.from({ length: 50 }, (_, i) => hit(`p${offset + i}`));
    const search = vi.fn(async (_q: string, _a: boolean, offset: number) => ({
      items: pageOf(offset),
      more: true,
    }));
    const { popup } = setup({ search });
    await popup.show(null);
    popup.query = "ab";
    await popup.search({ append: true });
    expect(popup.results).toHaveLength(100);
    popup.hide();
    search.mockClear();
    await popup.show(null);
    expect(popup.query).toBe("ab");
    expect(search.mock.calls.map((call) => call[2])).toEqual([0, 50]);
    expect(popup.results).toHaveLength(100);
    popup.reset();
    expect(popup.query).toBe("");
    expect(popup.results).toEqual([]);
  });

  it("goes back to the results with the left hit focused, not previewed again", async () => {
    const { popup, view, host } = setup();
    // As in the page: focusing a result button previews its hit.
    view.focus = vi.fn((what) => {
      if (typeof what === "object") void popup.previewHit(hit(what.result));
    });
    await popup.show(null);
    await popup.previewHit(hit("a"));
    expect(popup.preview?.hit.pageId).toBe("a");
    await popup.back();
    expect(view.focus).toHaveBeenLastCalledWith({ result: "a" });
    expect([popup.selected, popup.preview, popup.details]).toEqual([null, null, false]);
    expect(host.resize).toHaveBeenLastCalledWith(false);
    await popup.previewHit(hit("a"));
    expect(popup.preview?.hit.pageId).toBe("a");
  });

  it("leaves the panel open while a composition runs", async () => {
    const { popup, host } = setup();
    await popup.show(null);
    popup.guard.start();
    popup.close();
    expect(popup.opened).toBe(true);
    popup.guard.end(Number.NEGATIVE_INFINITY);
    popup.close();
    expect(popup.opened).toBe(false);
    expect(host.restore).toHaveBeenCalledTimes(1);
  });
});
