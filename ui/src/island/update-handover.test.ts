import { afterEach, describe, expect, it, vi } from "vitest";
import { fakeHost, HostFailure } from "../bridge/test-host";
import type { Index, Page } from "./records";
import type { EditorApi } from "./editor-api";
import { IslandSession } from "./session";
import { endUpdate, prepareUpdate } from "./update-handover";

const page = (pageId: string): Page => ({
  pageId,
  schemaVersion: 1,
  revision: 1,
  title: pageId,
  document: { type: "doc", content: [{ type: "paragraph" }] },
});
const index = (ids: string[]): Index => ({
  pages: ids.map((pageId) => ({ pageId, title: pageId, summary: "" })),
  settings: { currentPage: ids[0] ?? null, theme: "system" },
  warning: null,
});
const receipt = (args: unknown) => {
  const { requestId, page: p } = args as { requestId: string; page: Page };
  return { requestId, pageId: p.pageId, revision: p.revision };
};

async function started(save: (args: unknown) => unknown = receipt) {
  const host = fakeHost({
    storage_index: () => index(["a"]),
    storage_page: () => page("a"),
    storage_save: save,
    storage_settings: () => null,
    update_saved: () => null,
  });
  const session = new IslandSession();
  await session.start();
  const readOnly: boolean[] = [];
  session.editor = {
    activatePage: () => {},
    invalidatePages: () => {},
    setReadOnly: (flag) => readOnly.push(flag),
    canSwitch: () => true,
    isImporting: () => false,
    focus: () => {},
  } as Partial<EditorApi> as EditorApi;
  return { host, session, readOnly };
}

afterEach(() => vi.useRealTimers());

describe("update hand-over", () => {
  it("saves the unsaved edit before answering, and is undone by its own end", async () => {
    const { host, session, readOnly } = await started();
    session.store?.edit("a", { title: "typed just now" });
    await prepareUpdate(session, 3);
    const names = host.calls.map((c) => c.name);
    expect(names.indexOf("update_saved")).toBeGreaterThan(names.indexOf("storage_save"));
    expect(host.named("update_saved")[0]?.args).toEqual({ id: 3, saved: true });
    const saved = host.named("storage_save")[0]?.args as { page: Page };
    expect(saved.page.title).toBe("typed just now");
    expect(session.canAct()).toBe(false);

    endUpdate(session, 2);
    expect(session.handover).toBe(3);
    endUpdate(session, 3);
    expect(session.handover).toBeNull();
    expect(readOnly).toEqual([true, false]);
    expect(session.canAct()).toBe(true);
  });

  it("answers false when a save fails", async () => {
    const { host, session } = await started(() => {
      throw new HostFailure("disk full");
    });
    session.store?.edit("a", { title: "keep me" });
    await prepareUpdate(session, 1);
    expect(host.named("update_saved").map((c) => c.args)).toEqual([{ id: 1, saved: false }]);
  });

  it("waits for a running agent request, and a newer request replaces an older one", async () => {
    const { host, session } = await started();
    session.agentRunning = true;
    const first = prepareUpdate(session, 1);
    const second = prepareUpdate(session, 2);
    await vi.waitFor(() => expect(session.handover).toBe(2));
    expect(host.named("update_saved")).toHaveLength(0);
    session.agentRunning = false;
    await Promise.all([first, second]);
    expect(host.named("update_saved").map((c) => c.args)).toEqual([{ id: 2, saved: true }]);
  });

  it("lets go of a drop being dragged in and waits for one being inserted", async () => {
    const { host, session } = await started();
    let inserting = true;
    const busy = vi.fn(() => inserting);
    const cancelDrag = vi.fn();
    const done = prepareUpdate(session, 4, { busy, cancelDrag });
    await vi.waitFor(() => expect(busy.mock.calls.length).toBeGreaterThan(2));
    expect(cancelDrag).toHaveBeenCalledOnce();
    expect(host.named("update_saved")).toHaveLength(0);
    inserting = false;
    await done;
    expect(host.named("update_saved").map((c) => c.args)).toEqual([{ id: 4, saved: true }]);
  });
});
