import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  DRAG_HINT,
  DropController,
  INSERT_FAILED,
  NOT_INSERTED,
  PAGE_GONE,
  PAGE_NOT_SWITCHED,
  SWITCH_FAILED,
  SWITCHED,
  switchForDrop,
  type DropHost,
  type DropStatus,
} from "./drops";

// A page with an editor area, a collapsed pill and one page dot, and a host that records.
function setup(options: { expanded?: boolean; fail?: string } = {}) {
  document.body.innerHTML = `
    <div class="note"><div class="note-editor-scroll" id="text">text</div></div>
    <button data-drop-page="p2" id="dot"></button><div id="outside"></div>`;
  const statuses: DropStatus[] = [];
  const inserted: unknown[] = [];
  const moves: boolean[] = [];
  let current = "p1";
  const editor = {
    dropAnchor: vi.fn(() => 7),
    clearDrop: vi.fn(),
    trackDrop: vi.fn(() => () => {}),
    insertDropped: vi.fn((target, nodes) => (inserted.push({ target, nodes }), [])),
  };
  const host: DropHost = {
    import: vi.fn(async (_files, _alive, ticket) => {
      if (options.fail) throw new Error(options.fail);
      return [{ type: "file", attrs: { refId: ticket } }];
    }),
    disabled: () => false,
    snapshot: () => ({ pageId: current, expanded: options.expanded ?? false }),
    pages: () => ["p1", "p2"],
    switchTo: vi.fn(async (id: string) => void (current = id)),
    expanded: async (flag) => void moves.push(flag),
    end: () => {},
    editor: () => editor,
    ready: async () => {},
    change: (status) => statuses.push(status),
  };
  const controller = new DropController(host);
  const stop = controller.install();
  const at = (id: string) => {
    const element = document.getElementById(id)!;
    document.elementFromPoint = () => element;
  };
  const native = (phase: "over" | "leave" | "drop", ticket = "") =>
    window.dispatchEvent(
      new CustomEvent("pellora-file-drag", { detail: { phase, x: 5, y: 5, ticket } }),
    );
  return {
    statuses,
    inserted,
    moves,
    host,
    editor,
    stop,
    at,
    native,
    controller,
    current: () => current,
  };
}

describe("drop controller", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("expands on the first pass and inserts a ticket's files at the drop point", async () => {
    const t = setup();
    t.at("text");
    t.native("over");
    expect(t.statuses.at(-1)).toMatchObject({ phase: "dragging", message: DRAG_HINT });
    t.native("drop", "T1");
    await vi.runAllTimersAsync();
    expect(t.host.import).toHaveBeenCalledWith([], expect.any(Function), "T1");
    expect(t.inserted).toEqual([
      { target: { pageId: "p1", position: 7 }, nodes: [{ type: "file", attrs: { refId: "T1" } }] },
    ]);
    expect(t.moves).toEqual([true]);
    expect(t.statuses.at(-1)).toMatchObject({ phase: "idle", message: "" });
    t.stop();
  });

  it("an update lets go of files being dragged in, but not of an insertion under way", async () => {
    const t = setup();
    t.at("text");
    t.native("over");
    t.controller.cancelDragging();
    expect(t.controller.active).toBe(false);
    expect(t.statuses.at(-1)).toMatchObject({ phase: "idle" });

    let finish = () => {};
    vi.mocked(t.host.import).mockImplementationOnce(
      () => new Promise((resolve) => (finish = () => resolve([]))),
    );
    t.native("drop", "T9");
    await vi.waitFor(() => expect(t.host.import).toHaveBeenCalled());
    t.controller.cancelDragging();
    expect(t.controller.active).toBe(true);
    finish();
    await vi.runAllTimersAsync();
    expect(t.controller.active).toBe(false);
    t.stop();
  });

  it("a drop outside the text inserts nothing, returns to the page and collapses", async () => {
    const t = setup();
    t.at("dot");
    t.native("over");
    await vi.advanceTimersByTimeAsync(450);
    expect(t.current()).toBe("p2");
    t.at("outside");
    t.native("drop", "T2");
    await vi.runAllTimersAsync();
    expect(t.host.import).not.toHaveBeenCalled();
    expect(t.current()).toBe("p1");
    expect(t.moves).toEqual([true, false]);
    expect(t.statuses.at(-1)).toMatchObject({ phase: "idle", message: NOT_INSERTED });
    t.stop();
  });

  it("a dwell whose page switch does not happen cancels instead of reading as switched", async () => {
    const t = setup();
    vi.mocked(t.host.switchTo).mockImplementation((id) =>
      switchForDrop(["p1", "p2"], id, async () => false),
    );
    t.at("dot");
    t.native("over");
    await vi.advanceTimersByTimeAsync(450);
    expect(t.statuses.map((status) => status.message)).not.toContain(SWITCHED);
    expect(t.statuses.at(-1)).toMatchObject({ phase: "idle", message: SWITCH_FAILED });
    expect(t.controller.active).toBe(false);
    t.stop();
  });

  it("a failed import keeps the island open and says why, without 'Error: '", async () => {
    const t = setup({ fail: "每次最多接收 4 张图片，可同时添加其他文件" });
    t.at("text");
    t.native("drop", "T3");
    await vi.runAllTimersAsync();
    expect(t.inserted).toEqual([]);
    expect(t.moves).toEqual([true]);
    expect(t.statuses.at(-1)?.message).toBe(
      INSERT_FAILED + "每次最多接收 4 张图片，可同时添加其他文件",
    );
    t.stop();
  });

  it("leaving cancels after a moment unless the drag comes back; Escape cancels at once", async () => {
    const t = setup({ expanded: true });
    t.at("text");
    t.native("over");
    t.native("leave");
    await vi.advanceTimersByTimeAsync(60);
    t.native("over");
    await vi.advanceTimersByTimeAsync(200);
    expect(t.statuses.at(-1)?.phase).toBe("dragging");
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }));
    expect(t.statuses.at(-1)?.phase).toBe("idle");
    // The rest of that drag is refused; the island was open, so it stays open.
    t.native("drop", "T4");
    await vi.runAllTimersAsync();
    expect(t.host.import).not.toHaveBeenCalled();
    expect(t.moves).toEqual([true]);
    t.stop();
  });
});

describe("the island's page switch for a drop", () => {
  it.each([
    { pages: ["p1"], switched: true, error: PAGE_GONE },
    { pages: ["p1", "p2"], switched: false, error: PAGE_NOT_SWITCHED },
    { pages: ["p1", "p2"], switched: true, error: null },
  ])("pages $pages, switch answers $switched: $error", async ({ pages, switched, error }) => {
    const switchTo = vi.fn(async () => switched);
    const done = switchForDrop(pages, "p2", switchTo);
    if (error) await expect(done).rejects.toThrow(error);
    else await expect(done).resolves.toBeUndefined();
    expect(switchTo).toHaveBeenCalledTimes(pages.includes("p2") ? 1 : 0);
  });
});
