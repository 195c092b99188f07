import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { deferred } from "../bridge/test-host";
import {
  DEBOUNCE_MS,
  PREFERENCES_FAILED,
  RETRY_FIRST_MS,
  RETRY_MAX_MS,
  SAVE_FAILED,
  PageStore,
  refusedMessage,
  type SavePort,
} from "./store";
import type { Page, Receipt, SaveStatus } from "./records";

const page = (pageId: string, revision = 1, title = ""): Page => ({
  pageId,
  schemaVersion: 1,
  revision,
  title,
  document: { type: "doc", content: [{ type: "paragraph" }] },
});

// A port that confirms every save unless the page id is in `refuse`.
function port(refuse = new Set<string>()) {
  const saves: { requestId: string; page: Page }[] = [];
  const settings: unknown[] = [];
  let refuseSettings = false;
  const impl: SavePort = {
    async save(requestId, p): Promise<Receipt> {
      saves.push({ requestId, page: p });
      if (refuse.has(p.pageId)) throw "disk full";
      return { requestId, pageId: p.pageId, revision: p.revision };
    },
    async settings(s) {
      settings.push(s);
      if (refuseSettings) throw "disk full";
    },
  };
  return { impl, saves, settings, refuse, failSettings: (on: boolean) => (refuseSettings = on) };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("autosave timing", () => {
  it("saves 400 ms after the last key and within 2 s of steady typing", async () => {
    const p = port();
    const store = new PageStore(p.impl, {});
    store.loaded(page("a"));
    for (let i = 0; i < 12; i += 1) {
      store.edit("a", { title: "x".repeat(i + 1) });
      await vi.advanceTimersByTimeAsync(190);
    }
    // 12 edits 190 ms apart: the deadline fired at 2000 ms although typing went on.
    expect(p.saves).toHaveLength(1);
    expect(p.saves[0]?.requestId).toBe(`save-1-a-${p.saves[0]?.page.revision}`);
    // The last key came 190 ms ago: 400 ms after it the rest is saved, under a fresh serial.
    await vi.advanceTimersByTimeAsync(209);
    expect(p.saves).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(2);
    expect(p.saves).toHaveLength(2);
    const last = p.saves.at(-1);
    expect(last?.page.title).toBe("x".repeat(12));
    expect(last?.requestId).toBe(`save-2-a-${last?.page.revision}`);
    expect(store.status()).toEqual({ error: "", dirty: 0, saving: false, retry: false });
  });

  it("ignores edits that change nothing, whatever the key order", async () => {
    const p = port();
    const store = new PageStore(p.impl, {});
    store.loaded({ ...page("a"), document: { type: "doc", attrs: { a: 1, b: [1, 2] } } });
    expect(store.edit("a", { title: "" })).toBe(false);
    expect(store.edit("a", { document: { attrs: { b: [1, 2], a: 1 }, type: "doc" } })).toBe(false);
    expect(store.edit("a", { document: { type: "doc", attrs: { a: 1, b: { 0: 1, 1: 2 } } } })).toBe(
      true,
    );
    expect(store.page("a")?.revision).toBe(2);
    expect(store.edit("gone", { title: "x" })).toBe(false);
  });
});

describe("failures", () => {
  it("skips a page that cannot be saved, writes the others and the settings, then fails", async () => {
    const p = port(new Set(["a"]));
    const statuses: SaveStatus[] = [];
    const store = new PageStore(p.impl, {}, (s) => statuses.push(s));
    store.seed(page("a"));
    store.seed(page("b"));
    store.preferences({ currentPage: "b" });
    await expect(store.flush()).rejects.toThrow("Unsaved changes");
    expect(p.saves.map((s) => s.page.pageId)).toEqual(["a", "b"]);
    expect(p.settings).toEqual([{ currentPage: "b" }]);
    expect(store.status()).toEqual({ error: SAVE_FAILED, dirty: 1, saving: false, retry: true });
    expect(store.page("a")?.revision).toBe(1);
    // The next attempt succeeds and clears the message.
    p.refuse.clear();
    await store.flush();
    expect(store.status()).toEqual({ error: "", dirty: 0, saving: false, retry: false });
    expect(statuses.some((s) => s.saving)).toBe(true);
  });

  it.each([
    ["another request id", (r: Receipt) => ({ ...r, requestId: "save-9-a-1" })],
    ["another revision", (r: Receipt) => ({ ...r, revision: r.revision + 1 })],
    ["another page", (r: Receipt) => ({ ...r, pageId: "b" })],
    ["nothing", () => null as unknown as Receipt],
  ])("treats a receipt naming %s as a failure", async (_, bend) => {
    const store = new PageStore(
      {
        save: async (requestId, p) => bend({ requestId, pageId: p.pageId, revision: p.revision }),
        settings: async () => {},
      },
      {},
    );
    store.seed(page("a"));
    await expect(store.flush()).rejects.toThrow("Unsaved changes");
    expect(store.status()).toMatchObject({ error: SAVE_FAILED, dirty: 1 });
  });

  it("tries a passing failure again by itself, ever later, until the save succeeds", async () => {
    const times: number[] = [];
    let refusals = 4;
    const store = new PageStore(
      {
        async save(requestId, p) {
          times.push(Date.now());
          if (refusals-- > 0) throw "database is locked";
          return { requestId, pageId: p.pageId, revision: p.revision };
        },
        settings: async () => {},
      },
      {},
    );
    const start = Date.now();
    store.seed(page("a"));
    await vi.advanceTimersByTimeAsync(DEBOUNCE_MS);
    expect(store.status()).toMatchObject({ error: SAVE_FAILED, retry: true });
    await vi.advanceTimersByTimeAsync(60_000);
    const gaps = times.map((t, i) => t - (i === 0 ? start : (times[i - 1] ?? 0)));
    expect(gaps).toEqual([DEBOUNCE_MS, RETRY_FIRST_MS, 2000, 4000, 8000]);
    expect(store.status()).toEqual({ error: "", dirty: 0, saving: false, retry: false });
    // Saved: nothing is tried any more, and the next failure starts from the first delay.
    await vi.advanceTimersByTimeAsync(RETRY_MAX_MS * 2);
    expect(times).toHaveLength(5);
  });

  it("names a lasting refusal, offers no retry and sends that revision only once", async () => {
    const saves: Page[] = [];
    const store = new PageStore(
      {
        async save(requestId, p) {
          saves.push(p);
          if (p.title === "bad") throw "文档超过当前保存限额";
          return { requestId, pageId: p.pageId, revision: p.revision };
        },
        settings: async () => {},
      },
      {},
    );
    store.loaded(page("a"));
    store.edit("a", { title: "bad" });
    await expect(store.flush()).rejects.toThrow("Unsaved changes");
    const refused = { error: refusedMessage("文档超过当前保存限额"), dirty: 1, retry: false };
    expect(store.status()).toMatchObject(refused);
    expect(store.status().error).not.toContain("可重试");
    expect(store.failure()).toMatchObject({ pageId: "a", lasting: true, revision: 2 });
    await vi.advanceTimersByTimeAsync(RETRY_MAX_MS * 2);
    await expect(store.flush()).rejects.toThrow("Unsaved changes");
    expect(saves).toHaveLength(1);
    // Another edit mends it, and is sent at once.
    store.edit("a", { title: "good" });
    await store.flush();
    expect(saves.map((p) => p.title)).toEqual(["bad", "good"]);
    expect(store.status()).toEqual({ error: "", dirty: 0, saving: false, retry: false });
  });

  it("keeps a preferences message of its own until a later settings save succeeds", async () => {
    const p = port();
    const store = new PageStore(p.impl, { currentPage: "a" });
    p.failSettings(true);
    store.preferences({ currentPage: "b" });
    await expect(store.flush()).rejects.toThrow("Unsaved preferences");
    expect(store.status().error).toBe(PREFERENCES_FAILED);
    p.failSettings(false);
    store.preferences({ currentPage: "c" });
    await store.flush();
    expect(store.status()).toEqual({ error: "", dirty: 0, saving: false, retry: false });
    expect(p.settings.at(-1)).toEqual({ currentPage: "c" });
  });
});

describe("flushes that overlap", () => {
  it("waits for the running flush and saves edits made meanwhile", async () => {
    const gate = deferred<void>();
    const saves: Page[] = [];
    const store = new PageStore(
      {
        async save(requestId, p) {
          saves.push(p);
          if (saves.length === 1) await gate.promise;
          return { requestId, pageId: p.pageId, revision: p.revision };
        },
        settings: async () => {},
      },
      {},
    );
    store.loaded(page("a"));
    store.edit("a", { title: "one" });
    const first = store.flush();
    store.edit("a", { title: "two" });
    const second = store.flushPage("a");
    gate.resolve();
    await first;
    expect((await second).title).toBe("two");
    expect(saves.map((p) => p.title)).toEqual(["one", "two"]);
  });

  it("fails with a running flush that fails, and does not try the page again", async () => {
    const gate = deferred<void>();
    const saves: string[] = [];
    const store = new PageStore(
      {
        async save(requestId) {
          saves.push(requestId);
          await gate.promise;
          throw "disk full";
        },
        settings: async () => {},
      },
      {},
    );
    store.loaded(page("a"));
    store.edit("a", { title: "one" });
    const first = store.flush();
    const second = store.flush();
    gate.resolve();
    await expect(first).rejects.toThrow("Unsaved changes");
    await expect(second).rejects.toThrow("Unsaved changes");
    expect(saves).toHaveLength(1);
    expect(store.status()).toMatchObject({ error: SAVE_FAILED, dirty: 1, saving: false });
  });

  it("does not save while paused, except changed settings", async () => {
    const p = port();
    const store = new PageStore(p.impl, {});
    store.loaded(page("a"));
    store.pause();
    store.edit("a", { title: "held" });
    await vi.advanceTimersByTimeAsync(3000);
    expect(p.saves).toHaveLength(0);
    store.preferences({ currentPage: "a" });
    await vi.advanceTimersByTimeAsync(500);
    expect(p.saves).toHaveLength(0);
    expect(p.settings).toHaveLength(1);
    store.resume();
    await vi.advanceTimersByTimeAsync(500);
    expect(p.saves.map((s) => s.page.title)).toEqual(["held"]);
  });

  it("forgets pages, their saved revisions and errors", async () => {
    const p = port(new Set(["a"]));
    const store = new PageStore(p.impl, {});
    store.seed(page("a"));
    await expect(store.flush()).rejects.toThrow();
    store.forget(["a"]);
    expect(store.page("a")).toBeUndefined();
    expect(store.status()).toEqual({ error: "", dirty: 0, saving: false, retry: false });
  });
});
