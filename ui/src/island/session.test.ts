import { afterEach, describe, expect, it, vi } from "vitest";
import { deferred, fakeHost, HostFailure } from "../bridge/test-host";
import { Organizer } from "./organize";
import type { Index, Page } from "./records";
import {
  EXIT_BLOCKED,
  EXIT_REFUSED,
  EXIT_WAITING,
  IslandSession,
  LOAD_FAILED,
  OPEN_FAILED,
} from "./session";
import { SAVE_FAILED } from "./store";

const page = (pageId: string, title = pageId, revision = 1): Page => ({
  pageId,
  schemaVersion: 1,
  revision,
  title,
  document: {
    type: "doc",
    content: [{ type: "paragraph", content: [{ type: "text", text: title }] }],
  },
});
const info = (id: string) => ({ pageId: id, title: id, summary: "" });
const index = (ids: string[], currentPage = ids[0] ?? null): Index => ({
  pages: ids.map(info),
  settings: { currentPage, theme: "system" },
  warning: null,
});
const receipt = (args: unknown) => {
  const { requestId, page: p } = args as { requestId: string; page: Page };
  return { requestId, pageId: p.pageId, revision: p.revision };
};

// Waits for a condition with a deadline, never for a fixed time.
async function until(check: () => boolean): Promise<void> {
  await vi.waitFor(() => expect(check()).toBe(true), { timeout: 2000 });
}

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("loading", () => {
  it("gives an empty index one blank page, current and saved within 2 s", async () => {
    vi.useFakeTimers();
    const host = fakeHost({
      storage_index: () => index([]),
      storage_save: receipt,
      storage_settings: () => null,
    });
    const session = new IslandSession();
    await session.start();
    const nav = session.navigator!;
    expect(nav.items).toHaveLength(1);
    expect(nav.current).toBe(nav.items[0]?.pageId);
    await vi.advanceTimersByTimeAsync(2000);
    const saved = host.named("storage_save")[0]?.args as { page: Page };
    expect(saved.page).toMatchObject({ pageId: nav.current, title: "", revision: 1 });
    const settings = host.named("storage_settings")[0]?.args as { settings: unknown };
    expect(settings.settings).toEqual({ currentPage: nav.current, theme: "system" });
    expect(session.saveStatus.dirty).toBe(0);
  });

  it("refuses every page operation after an unreadable index", async () => {
    fakeHost({
      storage_index: () => {
        throw new HostFailure("database damaged");
      },
    });
    const session = new IslandSession();
    await session.start();
    expect(session.storageFailed).toBe(true);
    expect(session.errorLine).toBe(LOAD_FAILED);
    expect(session.addPage()).toBeNull();
    expect(await session.switchTo(0)).toBe(false);
  });
});

describe("switching pages", () => {
  it("shows only the later of two quick switches", async () => {
    const slow = deferred<Page>();
    fakeHost({
      storage_index: () => index(["a", "b", "c"]),
      storage_page: (args) => {
        const id = (args as { id: string }).id;
        return id === "b" ? slow.promise : page(id);
      },
    });
    const session = new IslandSession();
    const shown = vi.fn(async () => {});
    session.shown = shown;
    const cancelHighlight = vi.fn();
    session.cancelHighlight = cancelHighlight;
    await session.start();
    const first = session.switchTo(1);
    const second = session.switchTo(2);
    expect(await second).toBe(true);
    slow.resolve(page("b"));
    expect(await first).toBe(false);
    expect(session.navigator?.current).toBe("c");
    expect(session.currentIndex).toBe(2);
    expect(session.switching).toBe(false);
    expect(await session.switchTo(0)).toBe(true);
    // The page slides in from the side it lies on; the losing switch showed nothing.
    expect(shown.mock.calls).toEqual([[1], [-1]]);
    // Every switch ends the title's search highlight of the page it leaves.
    expect(cancelHighlight).toHaveBeenCalledTimes(3);
  });

  it("waits while a collected page is put in place, which may go on itself", async () => {
    fakeHost({ storage_index: () => index(["a", "b"]), storage_page: () => page("b") });
    const session = new IslandSession();
    await session.start();
    session.collecting = true;
    expect(session.canAct({ collection: true })).toBe(true);
    expect(session.titleEditable()).toBe(false);
    expect(await session.switchTo(1)).toBe(false);
    session.collecting = false;
    expect(await session.switchTo(1)).toBe(true);
  });

  it.each([
    ["another page's id", () => page("z")],
    [
      "a read failure",
      () => {
        throw new HostFailure("页面无法读取");
      },
    ],
  ])("keeps the current page when the read gives %s", async (_, answer) => {
    fakeHost({ storage_index: () => index(["a", "b"]), storage_page: answer });
    const session = new IslandSession();
    await session.start();
    expect(await session.switchTo(1)).toBe(false);
    expect(session.navigator?.current).toBe("a");
    expect(session.pageMessage).toBe(OPEN_FAILED);
    // The unreadable page was not replaced by anything that could be saved over it.
    expect(session.store?.page("b")).toBeUndefined();
    expect(session.store?.drafts()).toEqual([]);
  });
});

describe("organization", () => {
  it("deletes with its own label, hides the toast after 8 s and undoes within it", async () => {
    vi.useFakeTimers();
    const daily = index(["a", "b"]);
    let moved = false;
    const host = fakeHost({
      storage_index: () => daily,
      storage_page: (args) => page((args as { id: string }).id),
      storage_settings: () => null,
      organization_apply: (args) => {
        const change = (args as { change: { kind: string } }).change;
        moved = change.kind === "move";
        const pages = moved ? index(["b"], "b") : daily;
        return {
          index: pages,
          undo: moved ? "u2" : null,
          changedIds: ["a"],
          open: null,
          page: null,
        };
      },
    });
    const session = new IslandSession();
    await session.start();
    const organizer = new Organizer(session);
    await organizer.move("a", "deleted");
    expect(organizer.toast).toEqual({ token: "u2", label: "已移到最近删除" });
    await vi.advanceTimersByTimeAsync(7999);
    expect(await organizer.undo()).toBe(true);
    const last = host.named("organization_apply").at(-1)?.args as { change: unknown };
    expect(last.change).toEqual({ kind: "undo", token: "u2" });
    expect(session.navigator?.items.map((i) => i.pageId)).toEqual(["a", "b"]);
    expect(organizer.toast).toBeNull();
    await organizer.move("a", "archived");
    await vi.advanceTimersByTimeAsync(8000);
    expect(organizer.toast).toBeNull();
  });

  it("refuses to organize over an unsaved page with the save message", async () => {
    const host = fakeHost({
      storage_index: () => index(["a"]),
      storage_page: () => page("a"),
      storage_save: () => {
        throw new HostFailure("disk full");
      },
    });
    const session = new IslandSession();
    await session.start();
    session.store?.edit("a", { title: "unsaved" });
    expect(await new Organizer(session).report({ kind: "reorder", ids: ["a"] })).toBe(false);
    expect(session.pageMessage).toBe(SAVE_FAILED);
    expect(host.named("organization_apply")).toHaveLength(0);
  });

  it("keeps a change whose next page can't be read, saying so on the status line", async () => {
    fakeHost({
      storage_index: () => index(["a"]),
      storage_page: (args) => {
        if ((args as { id: string }).id === "a") return page("a");
        throw new HostFailure("页面无法读取");
      },
      organization_apply: () => ({
        index: index(["blank"], "blank"),
        undo: "u1",
        changedIds: ["a"],
        open: null,
        page: null,
      }),
      storage_settings: () => null,
    });
    const session = new IslandSession();
    await session.start();
    const organizer = new Organizer(session);
    expect(await organizer.move("a", "archived")).toBe(true);
    expect(session.navigator?.current).toBe("blank");
    expect(session.pageMessage).toBe(OPEN_FAILED);
    expect(organizer.toast?.label).toBe("已归档");
    expect(session.organizing).toBe(false);
  });

  it("archives the current page, shows the other and offers undo for 8 s", async () => {
    const changed = {
      index: index(["b"], "b"),
      undo: "u1",
      changedIds: ["a"],
      open: null,
      page: null,
    };
    const host = fakeHost({
      storage_index: () => index(["a", "b"]),
      storage_page: (args) => page((args as { id: string }).id),
      organization_apply: () => changed,
      storage_settings: () => null,
    });
    const session = new IslandSession();
    await session.start();
    const organizer = new Organizer(session);
    expect(await organizer.move("a", "archived")).toBe(true);
    const sent = host.named("organization_apply")[0]?.args as { change: { to: string } };
    expect(sent.change).toMatchObject({ kind: "move", id: "a", from: "daily", to: "archived" });
    // The page shown next was read before the change was sent.
    expect(host.calls.map((c) => c.name).indexOf("organization_apply")).toBeGreaterThan(
      host.calls.findIndex(
        (c) => c.name === "storage_page" && (c.args as { id: string }).id === "b",
      ),
    );
    expect(session.navigator?.current).toBe("b");
    expect(session.store?.page("a")).toBeUndefined();
    expect(organizer.toast).toEqual({ token: "u1", label: "已归档" });
    expect(session.organizing).toBe(false);
  });

  it("opens a page brought back from the archive, focusing once the editor is writable", async () => {
    const steps: string[] = [];
    fakeHost({
      storage_index: () => index(["a"]),
      storage_page: (args) => page((args as { id: string }).id),
      storage_settings: () => null,
      organization_apply: (args) => {
        const change = (args as { change: { id?: string; ids?: string[] } }).change;
        const ids = change.ids ?? ["a", change.id!];
        return {
          index: index(ids, ids.at(-1)),
          undo: "u3",
          changedIds: ids.slice(1),
          open: change.id === "b" ? "b" : null,
          page: null,
        };
      },
    });
    const session = new IslandSession();
    await session.start();
    const organizer = new Organizer(session);
    organizer.opening = {
      open: async () => {
        steps.push(`open organizing=${session.organizing}`);
        if (steps.length > 2) throw new Error("窗口尚未就绪");
      },
      focus: () => steps.push(`focus organizing=${session.organizing}`),
    };
    const back = {
      kind: "move",
      id: "b",
      revision: 1,
      from: "archived",
      to: "daily",
      blank: "n",
    } as const;
    await organizer.apply(back);
    expect(steps).toEqual(["open organizing=true", "focus organizing=false"]);
    expect(session.navigator?.current).toBe("b");
    // Its undo belongs to the settings window that asked; the island shows no toast for it.
    expect(organizer.toast).toBeNull();
    // Opening failed: the change stands, the text shows and the editor keeps its focus.
    await organizer.apply(back);
    expect(steps).toHaveLength(3);
    expect(session.errorLine).toBe("窗口尚未就绪");
    await organizer.apply({ kind: "reorder", ids: ["a", "c"] } as never);
    expect(steps).toHaveLength(3);
  });

  it("turns a busy view and a host refusal into the page status message", async () => {
    fakeHost({
      storage_index: () => index(["a"]),
      storage_page: () => page("a"),
      organization_apply: () => {
        throw new HostFailure("页面已改变");
      },
    });
    const session = new IslandSession();
    await session.start();
    const organizer = new Organizer(session);
    expect(await organizer.report({ kind: "reorder", ids: ["a"] })).toBe(false);
    expect(session.pageMessage).toBe("页面已改变");
    session.switching = true;
    expect(await organizer.report({ kind: "reorder", ids: ["a"] })).toBe(false);
    expect(session.pageMessage).toBe("请先完成输入或图片导入，再整理页面。");
  });
});

describe("save and exit", () => {
  it("saves every open page, then asks the host to finish", async () => {
    const host = fakeHost({
      storage_index: () => index(["a", "b"]),
      storage_page: (args) => page((args as { id: string }).id),
      storage_save: receipt,
      agent_ready: () => null,
      storage_finish_exit: () => null,
      lifecycle_idle: () => null,
    });
    const session = new IslandSession();
    await session.start();
    await session.navigator?.ensure("a");
    await session.navigator?.ensure("b");
    session.store?.edit("a", { title: "one" });
    session.store?.edit("b", { title: "two" });
    await session.exit();
    const names = host.calls.map((c) => c.name);
    expect(names.filter((n) => n === "storage_save")).toHaveLength(2);
    expect(names.indexOf("storage_finish_exit")).toBeGreaterThan(names.lastIndexOf("storage_save"));
    expect(names.at(-1)).toBe("lifecycle_idle");
    expect(session.exiting).toBe(true);
  });

  it("waits with the page and the reason named while a save fails, then exits by itself", async () => {
    let locked = true;
    const host = fakeHost({
      storage_index: () => index(["a"]),
      storage_page: () => page("a"),
      storage_save: (args) => {
        if (locked) throw new HostFailure("database is locked");
        return receipt(args);
      },
      storage_settings: () => null,
      agent_ready: () => null,
      storage_finish_exit: () => null,
      lifecycle_idle: () => null,
    });
    const session = new IslandSession();
    await session.start();
    await session.navigator?.ensure("a");
    session.store?.edit("a", { title: "keep me" });
    const refocus = vi.fn();
    await session.exit({ refocus });
    expect(host.named("storage_finish_exit")).toHaveLength(0);
    expect(session.exiting).toBe(false);
    expect(refocus).toHaveBeenCalledOnce();
    expect(session.saveStatus).toMatchObject({ error: SAVE_FAILED, retry: true });
    expect(session.errorLine).toBe(EXIT_WAITING("keep me", "数据库正被另一程序占用"));
    expect(session.store?.page("a")?.title).toBe("keep me");
    // The lock goes away: the store's own retry saves the page and the exit goes on.
    locked = false;
    await until(() => host.named("storage_finish_exit").length === 1);
    expect(session.errorLine).toBe("");
    const saved = host.named("storage_save").at(-1)?.args as { page: Page };
    expect(saved.page.title).toBe("keep me");
    expect(host.named("agent_ready").map((c) => c.args)).toEqual([
      { closing: true },
      { closing: false },
      { closing: true },
    ]);
  });

  it("stays, naming the page and the refusal, when a save is refused for good", async () => {
    const host = fakeHost({
      storage_index: () => index(["a"]),
      storage_page: () => page("a"),
      storage_save: () => {
        throw new HostFailure("不支持的文字格式");
      },
      agent_ready: () => null,
      storage_finish_exit: () => null,
      lifecycle_idle: () => null,
    });
    const session = new IslandSession();
    await session.start();
    await session.navigator?.ensure("a");
    session.store?.edit("a", { title: "" });
    session.store?.edit("a", { document: page("a", "foreign words").document });
    await session.exit();
    expect(session.errorLine).toBe(EXIT_BLOCKED("foreign words", "不支持的文字格式"));
    expect(session.saveStatus.retry).toBe(false);
    expect(host.named("storage_finish_exit")).toHaveLength(0);
    expect(host.named("storage_save")).toHaveLength(1);
  });

  it("exits without a page store after a failed load", async () => {
    const host = fakeHost({
      storage_index: () => {
        throw new HostFailure("database damaged");
      },
      agent_ready: () => null,
      storage_finish_exit: () => null,
      lifecycle_idle: () => null,
    });
    const session = new IslandSession();
    await session.start();
    await session.exit();
    expect(host.named("storage_finish_exit")).toHaveLength(1);
  });

  it("is refused while an agent request runs or an organization is under way", async () => {
    const host = fakeHost({ storage_index: () => index(["a"]), lifecycle_idle: () => null });
    const session = new IslandSession();
    await session.start();
    session.agentRunning = true;
    await session.exit();
    expect(session.errorLine).toBe(EXIT_REFUSED.agent);
    await session.exit({ collecting: () => true });
    expect(session.errorLine).toBe(EXIT_REFUSED.agent);
    session.agentRunning = false;
    await session.exit({ collecting: () => true });
    expect(session.errorLine).toBe(EXIT_REFUSED.collecting);
    session.organizing = true;
    await session.exit();
    expect(session.errorLine).toBe(EXIT_REFUSED.organizing);
    await session.exit({ dropActive: () => true });
    expect(session.errorLine).toBe(EXIT_REFUSED.organizing);
    session.organizing = false;
    await session.exit({ dropActive: () => true });
    expect(session.errorLine).toBe(EXIT_REFUSED.drop);
    await until(() => host.named("lifecycle_idle").length === 6);
    expect(host.named("storage_finish_exit")).toHaveLength(0);
    expect(session.exiting).toBe(false);
  });

  it("waits for a linked page being created instead of refusing it", async () => {
    const host = fakeHost({
      storage_index: () => index(["a"]),
      agent_ready: () => null,
      storage_finish_exit: () => null,
      lifecycle_idle: () => null,
    });
    const session = new IslandSession();
    await session.start();
    session.organizing = true;
    let created = () => {};
    const creating = new Promise<void>((done) => (created = done));
    const exiting = session.exit({ linking: () => creating });
    await Promise.resolve();
    expect(session.exiting).toBe(false);
    session.organizing = false;
    created();
    await exiting;
    expect(session.errorLine).toBe("");
    expect(host.named("storage_finish_exit")).toHaveLength(1);
  });
});
