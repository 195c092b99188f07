import { afterEach, describe, expect, it, vi } from "vitest";
import { fakeHost } from "../bridge/test-host";
import type { LifecycleStatus } from "./layout-record";
import { LifecycleCooperation } from "./lifecycle";
import type { Page } from "./records";
import { IslandSession } from "./session";

const status = (revision: number, more: Partial<LifecycleStatus> = {}): LifecycleStatus => ({
  revision,
  session: 7,
  phase: "hidden",
  retention: "waiting-save",
  hideToken: 1,
  ...more,
});
const page = (pageId: string): Page => ({
  pageId,
  schemaVersion: 1,
  revision: 1,
  title: pageId,
  document: { type: "doc", content: [] },
});

afterEach(() => vi.unstubAllGlobals());

describe("lifecycle cooperation", () => {
  it("confirms a hide token once, only after the unsaved edit is saved", async () => {
    const host = fakeHost({
      storage_index: () => ({
        pages: [{ pageId: "a", title: "", summary: "" }],
        settings: {},
        warning: null,
      }),
      storage_page: () => page("a"),
      storage_save: (args) => {
        const { requestId, page: p } = args as { requestId: string; page: Page };
        return { requestId, pageId: p.pageId, revision: p.revision };
      },
      lifecycle_saved: () => null,
    });
    const session = new IslandSession();
    await session.start();
    await session.navigator?.ensure("a");
    const life = new LifecycleCooperation(session);
    session.store?.edit("a", { title: "unsaved" });
    expect(life.apply(status(1))).toBe(true);
    life.handshake(true);
    expect(host.named("lifecycle_saved")).toHaveLength(0);
    await session.store?.settled();
    await vi.waitFor(() => expect(session.saveStatus).toMatchObject({ dirty: 0, saving: false }));
    life.handshake(true);
    life.handshake(true);
    expect(host.named("lifecycle_saved").map((c) => c.args)).toEqual([{ token: 1 }]);
    // The same revision changes nothing; a new token is confirmed again.
    expect(life.apply(status(1, { hideToken: 2 }))).toBe(false);
    life.handshake(true);
    expect(host.named("lifecycle_saved")).toHaveLength(1);
    life.apply(status(2, { hideToken: 2 }));
    life.handshake(true);
    expect(host.named("lifecycle_saved").map((c) => c.args)).toEqual([{ token: 1 }, { token: 2 }]);
  });

  it("returns to the page of the session's start when the session ends", async () => {
    fakeHost({
      storage_index: () => ({
        pages: ["a", "b"].map((id) => ({ pageId: id, title: id, summary: "" })),
        settings: { currentPage: "a" },
        warning: null,
      }),
      storage_page: (args) => page((args as { id: string }).id),
      storage_settings: () => null,
    });
    const session = new IslandSession();
    await session.start();
    const life = new LifecycleCooperation(session);
    life.apply(status(1));
    expect(await session.switchTo(1)).toBe(true);
    life.apply(status(2, { session: null, phase: "normal" }));
    expect(life.pendingPage).toBe("a");
    life.servePending();
    await vi.waitFor(() => expect(session.navigator?.current).toBe("a"));

    // Hiding during a drop of files returns to the page the drop began on, not the one the drag
    // switched to; a status that doesn't hide leaves the drop alone.
    const interrupt = vi.fn(() => ({ pageId: "a" }));
    expect(await session.switchTo(1)).toBe(true);
    life.apply(status(3, { session: null, phase: "normal" }), interrupt);
    expect(interrupt).not.toHaveBeenCalled();
    life.apply(status(4, { session: 9 }), interrupt);
    expect(interrupt).toHaveBeenCalledTimes(1);
    life.apply(status(5, { session: null, phase: "normal" }), interrupt);
    expect(life.pendingPage).toBe("a");
  });
});
