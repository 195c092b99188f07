import type { Editor } from "@tiptap/core";
import { undo } from "@tiptap/pm/history";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { AgentOutcome, AgentRequestEvent } from "../bridge/commands";
import { fakeHost, HostFailure, type Handler } from "../bridge/test-host";
import { pageOperations, type EditorApi } from "../editor/api";
import type { JsonNode } from "../editor/json";
import { PageStates } from "../editor/pages";
import { doc, p, testEditor } from "../editor/testing/editor";
import { AgentExecutor } from "./agent-executor";
import { Organizer } from "./organize";
import type { Page } from "./records";
import { IslandSession } from "./session";

const ASSET = "a".repeat(64);
const stored = (pageId: string, document: JsonNode, revision = 3): Page => ({
  pageId,
  schemaVersion: 1,
  revision,
  title: pageId,
  document,
});
const receipt: Handler = (args) => {
  const { requestId, page } = args as { requestId: string; page: Page };
  return { requestId, pageId: page.pageId, revision: page.revision };
};

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
  vi.unstubAllGlobals();
});

// A loaded island with a live editor showing page "n1"; the host answers with `handlers`.
async function island(pages: Page[], handlers: Record<string, Handler> = {}) {
  const host = fakeHost({
    storage_index: () => ({
      pages: pages.map((pg) => ({ pageId: pg.pageId, title: pg.title, summary: "" })),
      settings: { currentPage: "n1" },
      warning: null,
    }),
    storage_page: (args) => pages.find((pg) => pg.pageId === (args as { id: string }).id),
    storage_save: receipt,
    storage_settings: () => null,
    agent_validate: () => null,
    agent_progress: () => null,
    agent_resolve: () => null,
    lifecycle_idle: () => null,
    agent_document: () => null,
    ...handlers,
  });
  const session = new IslandSession();
  await session.start();
  const states = new PageStates({
    documentForPage: (id) => session.store?.page(id)?.document as JsonNode | undefined,
    ondocument: (id, document) => session.store?.edit(id, { document }),
    identified: true,
  });
  editor = testEditor(session.store!.page("n1")!.document as JsonNode);
  const live = editor;
  live.on("transaction", ({ transaction }) => {
    if (transaction.docChanged) session.store?.edit(states.shown, { document: live.getJSON() });
  });
  states.attach(live, "n1");
  const api = {
    ...pageOperations(states),
    activatePage: () => {},
    canSwitch: () => true,
    isImporting: () => false,
    setReadOnly: () => {},
    focus: () => {},
  } as unknown as EditorApi;
  session.editor = api;
  const executor = new AgentExecutor({
    session,
    organizer: new Organizer(session),
    editor: async () => api,
    dropActive: () => false,
    now: () => 0,
  });
  let serial = 0;
  const send = async (
    operation: AgentRequestEvent["operation"],
    attachments: AgentRequestEvent["attachments"] = null,
  ) => {
    const requestId = `r${++serial}`;
    await executor.enqueue({ requestId, expiresAt: 1e15, operation, attachments });
    const resolved = host.named("agent_resolve").at(-1)!.args as { outcome: AgentOutcome };
    return resolved.outcome;
  };
  return { host, session, editor: live, send };
}

const saves = (host: ReturnType<typeof fakeHost>) =>
  host.named("storage_save").map((call) => (call.args as { page: Page }).page);

describe("agent writes", () => {
  it("creates a page from plain text, reports progress, then answers once saved", async () => {
    const { host, session, send } = await island([stored("n1", doc(p("mine", "b1")))]);
    const outcome = await send({ type: "create", title: "T", text: "one\r\n\ntwo" });
    expect(outcome).toMatchObject({ state: "saved", error: null });
    const data = outcome.data as { pageId: string; revision: number };
    expect(data).toMatchObject({ state: "daily", title: "T" });
    const page = saves(host).find((pg) => pg.pageId === data.pageId)!;
    expect(page.revision).toBe(data.revision);
    const texts = (page.document as JsonNode).content!.map((n) => n.content?.[0]?.text ?? "");
    expect(texts).toEqual(["one", "", "two"]);
    expect(session.navigator!.has(data.pageId)).toBe(true);
    const names = host.calls.map((call) => call.name);
    expect(names.indexOf("agent_progress")).toBeLessThan(names.indexOf("agent_resolve"));
    expect(names.at(-1)).toBe("lifecycle_idle");
  });

  it("appends to the shown page as one undo step, leaving the user's text", async () => {
    const { editor, send } = await island([stored("n1", doc(p("mine", "b1")))]);
    editor.commands.insertContentAt(5, " typed");
    const outcome = await send({ type: "append", id: "n1", text: "agent" });
    expect(outcome.state).toBe("saved");
    expect(editor.getText({ blockSeparator: "|" })).toBe("mine typed|agent");
    undo(editor.state, editor.view.dispatch);
    expect(editor.getText({ blockSeparator: "|" })).toBe("mine typed");
  });

  it("refuses a stale revision and a split surrogate pair without changing the page", async () => {
    const pages = [stored("n1", doc(p("a😀b", "b1")))];
    const { host, session, send } = await island(pages);
    const cases = [
      [{ revision: 2, from: 0, to: 1 }, "conflict"],
      [{ revision: 3, from: 2, to: 3 }, "invalidInput"],
    ] as const;
    for (const [edit, category] of cases) {
      const op = { type: "editText", id: "n1", block: "b1", text: "x", ...edit };
      expect((await send(op)).error?.category).toBe(category);
    }
    expect(session.store!.page("n1")!.revision).toBe(3);
    expect(saves(host)).toEqual([]);
    expect(host.named("agent_progress")).toEqual([]);
  });

  it("reports an applied change whose save failed, and keeps it in the page", async () => {
    const { editor, send } = await island([stored("n1", doc(p("mine", "b1")))], {
      storage_save: () => {
        throw new HostFailure("disk full");
      },
    });
    const outcome = await send({ type: "append", id: "n1", text: "agent" });
    expect(outcome).toMatchObject({ state: "appliedPendingSave" });
    expect(outcome.error?.category).toBe("saveFailed");
    expect(editor.getText({ blockSeparator: "|" })).toBe("mine|agent");
  });

  it("edits by revision and answers the saved summary", async () => {
    const { editor, send } = await island([stored("n1", doc(p("hello", "b1")))]);
    const op = { type: "editText", id: "n1", revision: 3, block: "b1", from: 0, to: 5 };
    const outcome = await send({ ...op, text: "bye" });
    expect(outcome).toMatchObject({ state: "saved", data: { pageId: "n1", revision: 4 } });
    expect(editor.getText()).toBe("bye");
  });
});

describe("agent organization", () => {
  it.each([
    ["页面列表已改变，请重新读取", "conflict"],
    ["页面归属已改变", "conflict"],
    ["来源页版本已改变", undefined],
  ])(
    "a host refusal %s is a conflict only when it names the list or a page",
    async (text, category) => {
      const { send } = await island([stored("n1", doc(p("a", "b1"))), stored("n2", doc(p("b")))], {
        organization_apply: () => {
          throw new HostFailure(text);
        },
      });
      const outcome = await send({ type: "reorder", ids: ["n2", "n1"] });
      expect(outcome.state).toBe("notApplied");
      if (category) expect(outcome.error?.category).toBe(category);
      else expect(outcome.error?.category).not.toBe("conflict");
    },
  );
});

describe("agent attachments", () => {
  const REF = (n: number) => String(n).repeat(64);
  const card = (n: number) => ({ type: "file", attrs: { refId: REF(n) } });
  const ref = (n: number) => ({
    refId: REF(n),
    name: `f${n}.txt`,
    path: `/tmp/f${n}`,
    available: true,
  });

  it("appends host-prepared cards once each and reports the duplicates", async () => {
    const existing = { type: "file", attrs: { refId: REF(1), blockId: "c1" } };
    const { editor, send } = await island([stored("n1", doc(p("a", "b1"), existing, p("z")))]);
    const nodes = [card(1), card(2)];
    const outcome = await send(
      { type: "attach", id: "n1", paths: [], referenceOnly: false },
      {
        nodes,
        files: [ref(1), ref(2)],
      },
    );
    expect(outcome.state).toBe("saved");
    const data = outcome.data as { attachments: { added: unknown[]; duplicateRefIds: string[] } };
    expect(data.attachments.duplicateRefIds).toEqual([REF(1)]);
    expect(data.attachments.added).toEqual([
      { type: "file", blockId: expect.any(String), refId: REF(2) },
    ]);
    const refs: string[] = [];
    editor.state.doc.descendants((node) => {
      if (node.type.name === "file") refs.push(node.attrs["refId"]);
    });
    expect(refs).toEqual([REF(1), REF(2)]);
  });

  it("refuses an attach without host-prepared files", async () => {
    const { send } = await island([stored("n1", doc(p("a", "b1")))]);
    const outcome = await send({ type: "attach", id: "n1", paths: [], referenceOnly: false });
    expect(outcome.error?.message).toBe("Error: Missing host-prepared attachments");
  });
});

describe("agent refusals", () => {
  const image = { type: "image", attrs: { blockId: "im", assetId: ASSET } };
  const cases: [string, AgentRequestEvent["operation"], string, string][] = [
    ["empty append", { type: "append", id: "n1", text: "" }, "invalidInput", "must not be empty"],
    ["600 KB", { type: "append", id: "n1", text: "x".repeat(600_000) }, "invalidInput", "512 KiB"],
    [
      "an image dropped",
      { type: "replace", id: "n1", revision: 3, document: doc(p("x", "b1")) },
      "attachmentProtected",
      "Retain every existing attachment",
    ],
    [
      "65 attachments",
      { type: "attachments", id: "n1", scope: "all", offset: 0, limit: 65 },
      "invalidInput",
      "Invalid attachment pagination",
    ],
    [
      "attachments of an unknown page",
      { type: "attachments", id: "zz", scope: "all", offset: 0, limit: 65 },
      "notFound",
      "Page not found",
    ],
    [
      "attachments in a bad scope",
      { type: "attachments", id: "n1", scope: "daily", offset: 0, limit: 65 },
      "invalidInput",
      "Invalid read scope",
    ],
    ["a bad scope", { type: "read", id: "n1", scope: "daily" }, "invalidInput", "Invalid read"],
    [
      "33 terms",
      { type: "search", query: "a ".repeat(33), scope: "all", offset: 0, limit: 5 },
      "invalidInput",
      "exceeds the limit",
    ],
    ["an unknown page", { type: "read", id: "zz", scope: "all" }, "notFound", "Page not found"],
    [
      "an archived append",
      { type: "append", id: "old", text: "x" },
      "archived",
      "Archived pages are read-only",
    ],
    [
      "an archive at an old revision",
      { type: "archive", id: "n1", revision: 2 },
      "conflict",
      "Page changed; read its current revision",
    ],
    [
      "an unarchive of a daily page",
      { type: "unarchive", id: "n1", revision: 3 },
      "notFound",
      "Page is not in the expected collection",
    ],
    [
      "a restore of an archived page",
      { type: "restore", id: "old", revision: 3 },
      "notFound",
      "Page is not in the expected collection",
    ],
  ];
  it.each(cases)("refuses %s and changes nothing", async (_, op, category, message) => {
    const { host, session, send } = await island([stored("n1", doc(p("a", "b1"), image))], {
      agent_document: (args) =>
        (args as { id: string }).id === "old"
          ? { page: stored("old", doc(p())), state: "archived", from: null }
          : null,
    });
    const outcome = await send(op);
    expect(outcome.state).toBe("notApplied");
    expect(outcome.error?.category).toBe(category);
    expect(outcome.error?.message).toMatch(/^Error: /);
    expect(outcome.error?.message).toContain(message);
    expect(saves(host)).toEqual([]);
    expect(session.store!.page("n1")!.revision).toBe(3);
  });

  it("answers busy while the user composes a title", async () => {
    const { host, session, send } = await island([stored("n1", doc(p("a", "b1")))]);
    session.title.start();
    const outcome = await send({ type: "append", id: "n1", text: "x" });
    expect(outcome.error).toEqual({
      category: "busy",
      message: "Error: Complete the current input or operation, then retry",
    });
    expect(saves(host)).toEqual([]);
  });
});

describe("agent reads", () => {
  it("reads a daily page live, unsaved typing included, in agent text", async () => {
    const image = { type: "image", attrs: { blockId: "im", assetId: ASSET } };
    const { editor, send } = await island([stored("n1", doc(p("a", "b1"), image, p("c")))]);
    editor.commands.insertContentAt(2, "b");
    const outcome = await send({ type: "read", id: "n1", scope: "all" });
    expect(outcome.data).toMatchObject({
      pageId: "n1",
      revision: 4,
      state: "daily",
      from: null,
      text: `ab\n[image ${ASSET}]\nc\n`,
    });
  });

  it("hands unsaved pages to the host's search as overlays", async () => {
    const listing = { items: [], more: false, nextOffset: null };
    const { host, editor, send } = await island([stored("n1", doc(p("a", "b1")))], {
      agent_query: () => listing,
    });
    editor.commands.insertContentAt(2, "zebra");
    const outcome = await send({
      type: "search",
      query: "zebra",
      scope: "all",
      offset: 0,
      limit: 5,
    });
    expect(outcome).toEqual({ state: "read", data: listing, error: null });
    const args = host.named("agent_query")[0]!.args as { live: { pageId: string; text: string }[] };
    expect(args.live).toEqual([expect.objectContaining({ pageId: "n1", text: "azebra\n" })]);
  });
});
