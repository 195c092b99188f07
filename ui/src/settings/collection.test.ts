import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CollectionBrowser, type CollectionApi } from "./collection.svelte";
import type { OrganizationEntry } from "../shared/organization-record";

const entry = (n: number, from: OrganizationEntry["from"] = null): OrganizationEntry => ({
  pageId: `p${n}`,
  title: `第 ${n} 页`,
  summary: "",
  revision: n,
  date: 1_700_000_000_000,
  from,
  thumbnail: null,
});

function api(total = 3) {
  const all = Array.from({ length: total }, (_, i) => entry(i + 1, "archived"));
  const fake = {
    list: vi.fn(async (_state: string, _query: string, offset: number) => ({
      items: all.slice(offset, offset + 50),
      more: offset + 50 < all.length,
    })),
    page: vi.fn(async (id: string) => ({
      pageId: id,
      schemaVersion: 1,
      revision: 7,
      title: `标题 ${id}`,
      document: { type: "doc" },
    })),
    request: vi.fn(async (): Promise<{ undo: string | null; error: string | null }> => ({
      undo: "u1",
      error: null,
    })),
  };
  return fake satisfies CollectionApi;
}

const settle = () => vi.advanceTimersByTimeAsync(0);

describe("collection browser", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("pages 50 at a time and opens a page named by the caller", async () => {
    const host = api(60);
    const browser = new CollectionBrowser(host);
    await browser.open("archived", "p9");
    await settle();
    expect(browser.entries).toHaveLength(50);
    expect(browser.more).toBe(true);
    expect(browser.reader?.page?.revision).toBe(7);
    await browser.loadList(true);
    expect(host.list).toHaveBeenLastCalledWith("archived", "", 50);
    expect(browser.entries).toHaveLength(60);
    expect(browser.more).toBe(false);
  });

  it("sends one list request 180 ms after the last keystroke, and none for a long query", async () => {
    const host = api();
    const browser = new CollectionBrowser(host);
    await browser.open("deleted");
    host.list.mockClear();
    for (const text of ["a", "ab", "abc"]) {
      browser.setQuery(text);
      await vi.advanceTimersByTimeAsync(100);
    }
    expect(host.list).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(80);
    expect(host.list).toHaveBeenCalledExactlyOnceWith("deleted", "abc", 0);

    browser.setQuery("x".repeat(512));
    await vi.advanceTimersByTimeAsync(180);
    expect(host.list).toHaveBeenCalledTimes(2);
    browser.setQuery("x".repeat(513));
    await vi.advanceTimersByTimeAsync(1000);
    expect(browser.tooLong).toBe(true);
    expect(browser.loading).toBe(false);
    expect(host.list).toHaveBeenCalledTimes(2);
  });

  it("moves the read page, offers an undo for 8 s and reloads", async () => {
    const host = api();
    const browser = new CollectionBrowser(host);
    await browser.open("deleted");
    browser.openReader(browser.entries[0]!);
    await settle();
    await browser.restore();
    expect(host.request).toHaveBeenCalledWith(
      expect.objectContaining({
        kind: "move",
        id: "p1",
        revision: 7,
        from: "deleted",
        to: "restore",
      }),
    );
    expect(browser.feedback).toEqual({ text: "已恢复到原归属", token: "u1" });
    expect(browser.reader).toBeNull();
    // The undo concerns the restored page, so the reader of another one stays open.
    browser.openReader(browser.entries[1]!);
    await settle();
    await browser.undo();
    expect(host.request).toHaveBeenLastCalledWith({ kind: "undo", token: "u1" });
    expect(browser.feedback?.text).toBe("已撤销");
    expect(browser.reader?.entry.pageId).toBe("p2");
    await vi.advanceTimersByTimeAsync(7999);
    expect(browser.feedback).not.toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(browser.feedback).toBeNull();

    // Leaving the collection forgets the bar and its undo at once.
    browser.openReader(browser.entries[0]!);
    await settle();
    await browser.restore();
    expect(browser.feedback?.token).toBe("u1");
    browser.close();
    expect(browser.feedback).toBeNull();
    await browser.open("deleted");
    expect(browser.feedback).toBeNull();
  });

  it("keeps the reader when the main window refuses, and shows why", async () => {
    const host = api();
    host.request.mockResolvedValueOnce({ undo: null, error: "页面归属已改变，请刷新列表" });
    const browser = new CollectionBrowser(host);
    await browser.open("archived");
    browser.openReader(browser.entries[1]!);
    await settle();
    await browser.moveBack();
    expect(browser.error).toBe("页面归属已改变，请刷新列表");
    expect(browser.reader?.entry.pageId).toBe("p2");
    expect(browser.feedback).toBeNull();
  });

  it("reloads on a change made elsewhere unless its own request is in flight", async () => {
    const host = api();
    let answer!: (value: { undo: string | null; error: string | null }) => void;
    const browser = new CollectionBrowser(host);
    await browser.open("archived");
    browser.openReader(browser.entries[0]!);
    await settle();
    host.request.mockReturnValueOnce(new Promise((resolve) => (answer = resolve)));
    const sent = browser.deletePage();
    host.list.mockClear();
    browser.changedElsewhere();
    expect(host.list).not.toHaveBeenCalled();
    answer({ undo: "u2", error: null });
    await sent;
    expect(browser.feedback?.text).toBe("已移到最近删除");
    browser.openReader(browser.entries[0]!);
    browser.changedElsewhere();
    expect(browser.reader).toBeNull();
    expect(host.list).toHaveBeenCalledTimes(2);
  });

  it("drops an answer that a newer load made stale", async () => {
    const host = api();
    const browser = new CollectionBrowser(host);
    let first!: (value: { items: OrganizationEntry[]; more: boolean }) => void;
    host.list.mockReturnValueOnce(new Promise((resolve) => (first = resolve)));
    const opening = browser.open("archived");
    await browser.open("deleted");
    first({ items: [entry(99)], more: false });
    await opening;
    expect(browser.collection).toBe("deleted");
    expect(browser.entries.map((e) => e.pageId)).toEqual(["p1", "p2", "p3"]);
  });
});
