import { afterEach, describe, expect, it, vi } from "vitest";
import { fakeHost, HostFailure } from "../bridge/test-host";
import type { JsonNode } from "../editor/json";
import type { EditorApi } from "./editor-api";
import { CONFIRMING, NoteLinkHost } from "./note-link-host";
import type { Index, Page } from "./records";
import { SEARCH_CLOSED, SearchCooperation, searchTerms, type SearchHooks } from "./search";
import { IslandSession } from "./session";

const page = (pageId: string, title = ""): Page => ({
  pageId,
  schemaVersion: 1,
  revision: 1,
  title,
  document: { type: "doc", content: [{ type: "paragraph" }] },
});
const index = (ids: string[]): Index => ({
  pages: ids.map((pageId) => ({ pageId, title: "", summary: "" })),
  settings: { currentPage: ids[0] ?? null },
  warning: null,
});
const receipt = (args: unknown) => {
  const { requestId, page: p } = args as { requestId: string; page: Page };
  return { requestId, pageId: p.pageId, revision: p.revision };
};
const editor = () =>
  ({
    activatePage: vi.fn(),
    invalidatePages: vi.fn(),
    setReadOnly: vi.fn(),
    canSwitch: () => true,
    isImporting: () => false,
    focus: vi.fn(),
    prepareSearch: vi.fn(),
    locateSearch: vi.fn(),
    clearSearchHighlight: vi.fn(),
    scrollToTop: vi.fn(),
  }) as Partial<EditorApi> as EditorApi;

async function started(ids: string[], handlers: Record<string, (args: unknown) => unknown>) {
  const host = fakeHost({
    storage_index: () => index(ids),
    storage_page: (args) => page((args as { id: string }).id, "Plan"),
    storage_save: receipt,
    storage_settings: () => null,
    ...handlers,
  });
  const session = new IslandSession();
  await session.start();
  session.editor = editor();
  return { host, session };
}

function cooperation(session: IslandSession, overrides: Partial<SearchHooks> = {}) {
  return new SearchCooperation({
    session,
    expanded: () => true,
    normal: () => true,
    dropActive: () => false,
    anchor: () => null,
    closePagerMenu: () => {},
    dropFocusRequest: () => {},
    focusEditor: vi.fn(),
    focusTitle: vi.fn(),
    switchTo: async () => true,
    restore: async () => ({}),
    showError: vi.fn(),
    changed: () => {},
    rendered: async () => {},
    ...overrides,
  });
}

afterEach(() => vi.unstubAllGlobals());

describe("search requests from the search window", () => {
  it("answers an old session's request with the closed-window failure", async () => {
    const { host, session } = await started(["a"], { search_resolve: () => null });
    const search = cooperation(session);
    search.visibility({ opened: true, session: 4 });
    await search.request({ id: 7, session: 3, action: { type: "prepare" } });
    expect(host.named("search_resolve")[0]?.args).toEqual({
      id: 7,
      outcome: { error: SEARCH_CLOSED },
    });
  });

  it("opens a hit and shows its terms in the text, or in the title when it holds one", async () => {
    const target = (title: string) => ({ page: page("a", title), files: { r1: "plan.pdf" } });
    let title = "Weekly";
    const { host, session } = await started(["a"], {
      search_resolve: () => null,
      search_close: () => null,
      note_search_target: () => target(title),
    });
    const focusTitle = vi.fn();
    const search = cooperation(session, { focusTitle });
    const navigate = (query: string) => ({
      type: "navigate" as const,
      id: "a",
      state: "daily",
      revision: 1,
      query,
    });
    search.visibility({ opened: true, session: 1 });
    await search.request({ id: 1, session: 1, action: navigate("Lighthouse  ROOM") });
    expect(session.editor?.locateSearch).toHaveBeenCalledWith(
      ["lighthouse", "room"],
      new Map([["r1", "plan.pdf"]]),
    );
    expect(host.named("search_close")[0]?.args).toEqual({ reset: false, focus: true });
    expect(search.open).toBe(false);

    title = "Plan";
    search.visibility({ opened: true, session: 2 });
    await search.request({ id: 2, session: 2, action: navigate("plan") });
    expect(focusTitle).toHaveBeenCalledWith(true);
    expect(host.named("search_resolve").map((c) => c.args)).toEqual([
      { id: 1, outcome: { error: null } },
      { id: 2, outcome: { error: null } },
    ]);
    expect(searchTerms(" a\u3000B ")).toEqual(["a", "b"]);
  });
  it("moves an archived hit back, opens it and closes the search window", async () => {
    const { host, session } = await started(["a"], {
      search_resolve: () => null,
      search_close: () => null,
      note_search_target: () => ({ page: page("b", "Old"), files: {} }),
    });
    const restore = vi.fn(async () => ({}));
    const search = cooperation(session, { restore });
    search.visibility({ opened: true, session: 1 });
    await search.request({ id: 1, session: 1, action: { type: "restore", id: "b", revision: 1 } });
    expect(restore).toHaveBeenCalledOnce();
    expect(host.named("search_close")[0]?.args).toEqual({ reset: false, focus: true });
    expect(host.named("search_resolve")[0]?.args).toEqual({ id: 1, outcome: { error: null } });
    expect(search.open).toBe(false);
  });
});

describe("creating a linked page", () => {
  it("completes when the create call fails but the confirmation finds it saved", async () => {
    let confirms = 0;
    const { host, session } = await started(["a"], {
      note_link_create: () => {
        throw new HostFailure("便笺响应超时，请重试");
      },
      note_link_confirm: () => {
        confirms += 1;
        if (confirms === 1) throw new HostFailure("保存服务不可用");
        return true;
      },
    });
    await session.navigator!.ensure("a");
    const messages: string[] = [];
    session.changed = () => messages.push(session.pageMessage);
    const applied = vi.fn();
    const links = new NoteLinkHost({
      session,
      expanded: () => true,
      dropActive: () => false,
      openArchived: () => {},
      focusEditor: () => {},
      focusTitle: vi.fn(),
      switchTo: async () => true,
      wait: async () => {},
    });
    // As the editor holds it: a picture keeps its emptied address, which the store refuses.
    const picture = { type: "image", attrs: { assetId: "c".repeat(64), src: null, alt: "x" } };
    const linked: JsonNode = { type: "doc", content: [picture, { type: "noteLink" }] };
    await links.create("a", "b", "block-1", () => ({ document: linked, apply: applied }));
    expect(applied).toHaveBeenCalledOnce();
    for (const call of [...host.named("note_link_create"), ...host.named("note_link_confirm")]) {
      const sent = ((call.args as { page: Page }).page.document as JsonNode).content![0]!;
      expect(sent.attrs).toEqual({ assetId: "c".repeat(64), alt: "x" });
    }
    expect(session.store?.page("a")).toMatchObject({ revision: 2, document: linked });
    expect(session.store?.page("b")).toMatchObject({ title: "", revision: 1 });
    expect(session.navigator?.items.map((item) => item.pageId)).toEqual(["a", "b"]);
    expect(messages).toContain(CONFIRMING);
    expect(session.pageMessage).toBe("");
    expect(session.organizing).toBe(false);
  });
});
