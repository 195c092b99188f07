import { afterEach, describe, expect, it, vi } from "vitest";
import { deferred, fakeHost, HostFailure } from "../bridge/test-host";
import { COLLECT_CHANGED, COLLECT_FULL, COLLECT_REFUSED, Collector } from "./collect";
import type { EditorApi } from "./editor-api";
import type { Page } from "./records";
import { IslandSession } from "./session";

const page = (pageId: string): Page => ({
  pageId,
  schemaVersion: 1,
  revision: 1,
  title: pageId,
  document: { type: "doc", content: [{ type: "paragraph" }] },
});

afterEach(() => vi.unstubAllGlobals());

async function setup(snapshot: (args: unknown) => unknown, saved: () => void = () => {}) {
  const host = fakeHost({
    storage_index: () => ({
      pages: [{ pageId: "a", title: "a", summary: "" }],
      settings: { currentPage: "a", theme: "system" },
      warning: null,
    }),
    storage_page: () => page("a"),
    storage_save: (args) => {
      const { requestId, page: p } = args as { requestId: string; page: Page };
      saved();
      return { requestId, pageId: p.pageId, revision: p.revision };
    },
    storage_settings: () => null,
    collect_snapshot: snapshot,
    system_action: () => true,
    link_collection_done: () => null,
    lifecycle_idle: () => null,
  });
  const session = new IslandSession();
  await session.start();
  const editor = {
    activatePage: vi.fn(),
    setReadOnly: vi.fn(),
    focus: vi.fn(),
    canSwitch: () => true,
    isImporting: () => false,
  } as unknown as EditorApi;
  const notices: string[] = [];
  const slide = vi.fn();
  const collector = new Collector({
    session,
    editor: async () => editor,
    busy: () => false,
    notice: (text) => notices.push(text),
    rendered: async () => {},
    slide,
  });
  return { host, session, editor, notices, collector, slide };
}

describe("quick collection", () => {
  it("places the copied text in a new current page and shows the island", async () => {
    const { host, session, editor, collector, slide } = await setup(() => ({
      text: "copied words",
      html: "",
      images: [],
    }));
    await collector.request(41);
    expect(host.named("collect_snapshot")[0]?.args).toEqual({ sequence: 41 });
    const nav = session.navigator!;
    expect(nav.items).toHaveLength(2);
    const added = nav.items[1]!.pageId;
    expect(nav.current).toBe(added);
    expect(JSON.stringify(session.store!.page(added)!.document)).toContain("copied words");
    expect(editor.activatePage).toHaveBeenCalledWith(added);
    expect(editor.focus).toHaveBeenCalled();
    expect(slide).toHaveBeenCalledWith(1);
    expect(editor.setReadOnly).toHaveBeenLastCalledWith(false);
    expect(host.named("system_action")[0]?.args).toEqual({ action: "reveal" });
    expect(host.named("link_collection_done")).toHaveLength(1);
  });

  it("adds nothing when refused, failed or overtaken, and says why", async () => {
    const slow = deferred<unknown>();
    let answer: () => unknown = () => slow.promise;
    const { host, session, notices, collector } = await setup(() => answer());
    session.switching = true;
    await collector.request(1);
    expect(notices.at(-1)).toBe(COLLECT_REFUSED);
    session.switching = false;

    // Another action moves the epoch while the host reads the clipboard.
    const running = collector.request(2);
    // The update hand-over waits while a collection is queued or running.
    expect(collector.pending()).toBe(true);
    session.epoch += 1;
    slow.resolve({ text: "late", html: "", images: [] });
    await running;
    expect(notices.at(-1)).toBe(COLLECT_CHANGED);
    expect(collector.pending()).toBe(false);

    answer = () => {
      throw new HostFailure("剪贴板为空或没有可收集的文字、图片");
    };
    await collector.request(3);
    expect(notices.at(-1)).toBe("剪贴板为空或没有可收集的文字、图片");
    expect(session.navigator!.items).toHaveLength(1);
    expect(host.named("link_collection_done")).toHaveLength(3);
  });

  it("keeps a page collected while the user moved on, without switching to it", async () => {
    let session: IslandSession | null = null;
    const moved = () => {
      if (session) session.epoch += 1;
    };
    const ready = await setup(() => ({ text: "kept", html: "", images: [] }), moved);
    session = ready.session;
    await ready.collector.request(5);
    const nav = ready.session.navigator!;
    expect(nav.items).toHaveLength(2);
    expect(nav.current).toBe("a");
    expect(ready.notices.at(-1)).toBe("已收集到新页");
    expect(ready.slide).not.toHaveBeenCalled();
    expect(ready.host.named("system_action")).toHaveLength(0);
  });

  it("reads each clipboard at once, adds the pages in order and refuses a ninth", async () => {
    const reads = new Map<number, ReturnType<typeof deferred<unknown>>>();
    const { host, session, notices, collector } = await setup((args) => {
      const { sequence } = args as { sequence: number };
      const read = deferred<unknown>();
      reads.set(sequence, read);
      return read.promise;
    });
    const runs = [1, 2, 3, 4, 5, 6, 7, 8].map((sequence) => collector.request(sequence));
    await vi.waitFor(() => expect(host.named("collect_snapshot")).toHaveLength(8));
    await collector.request(9);
    expect(notices.at(-1)).toBe(COLLECT_FULL);
    expect(host.named("collect_snapshot")).toHaveLength(8);
    // The later reads answer first; the pages still come in the order of the requests.
    for (const sequence of [8, 7, 6, 5, 4, 3, 2, 1])
      reads.get(sequence)!.resolve({ text: `copy ${sequence}`, html: "", images: [] });
    await Promise.all(runs);
    const added = session.navigator!.items.slice(1).map((item) => item.pageId);
    const texts = added.map((id) => JSON.stringify(session.store!.page(id)!.document));
    expect(texts.map((text) => /copy (\d)/.exec(text)?.[1])).toEqual([
      "1",
      "2",
      "3",
      "4",
      "5",
      "6",
      "7",
      "8",
    ]);
    expect(host.named("link_collection_done")).toHaveLength(9);
  });
});
