import { flushSync, mount, unmount } from "svelte";
import { afterEach, describe, expect, it, vi } from "vitest";
import Pager from "./Pager.svelte";

let component: ReturnType<typeof mount> | null = null;
afterEach(() => {
  if (component) unmount(component);
  component = null;
  document.body.innerHTML = "";
});

const items = ["a", "b", "c"].map((id) => ({ pageId: id, title: `title ${id}`, summary: "" }));

function pager(disabled = false) {
  const calls = {
    select: vi.fn(),
    reorder: vi.fn(),
    movePage: vi.fn(async () => true),
    openSettings: vi.fn(),
  };
  component = mount(Pager, {
    target: document.body,
    props: {
      items,
      current: "a",
      organizing: false,
      readOnly: false,
      disabled,
      add: vi.fn(),
      canSwitch: () => true,
      ...calls,
    },
  });
  return calls;
}

const dot = (at: number) => document.querySelectorAll<HTMLButtonElement>(".dots button")[at]!;
const button = (text: string) =>
  [...document.querySelectorAll<HTMLButtonElement>(".page-tools button")].find((b) =>
    b.textContent?.includes(text),
  )!;
const contextMenu = (at: number) => {
  dot(at).dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true }));
  flushSync();
};

describe("pager", () => {
  it("neither switches nor opens the menu while disabled", () => {
    const calls = pager(true);
    dot(1).click();
    contextMenu(1);
    expect(calls.select).not.toHaveBeenCalled();
    expect(document.querySelector(".page-tools")).toBeNull();
  });

  it("archives and deletes from a dot's menu", async () => {
    const calls = pager();
    contextMenu(1);
    expect(document.querySelector(".page-tools h2")?.textContent).toBe("title b");
    button("归档").click();
    await vi.waitFor(() => expect(document.querySelector(".page-tools")).toBeNull());
    contextMenu(2);
    button("删除").click();
    expect(calls.movePage.mock.calls).toEqual([
      ["b", "archived"],
      ["c", "deleted"],
    ]);
  });

  it("a dot dropped on the tray archives its page, the tray saying so until it has moved", async () => {
    const calls = pager();
    let moved = (_: boolean) => {};
    calls.movePage.mockImplementationOnce(() => new Promise((resolve) => (moved = resolve)));
    // Every box covers the window, so the pointer lies over the tray once the drag starts.
    const whole = { left: 0, top: 0, right: 1000, bottom: 1000, width: 1000, height: 1000 };
    vi.spyOn(Element.prototype, "getBoundingClientRect").mockReturnValue(whole as DOMRect);
    const pointer = (type: string, target: Element, x: number) =>
      target.dispatchEvent(
        new MouseEvent(type, { bubbles: true, button: 0, clientX: x, clientY: 500 }),
      );
    const tray = () => document.querySelector(".archive-tray")?.textContent ?? null;
    pointer("pointerdown", dot(1), 500);
    for (const x of [510, 520, 530]) {
      pointer("pointermove", dot(1), x);
      flushSync();
    }
    expect(tray()).toContain("松手归档");
    pointer("pointerup", dot(1), 530);
    flushSync();
    expect(calls.movePage).toHaveBeenCalledWith("b", "archived");
    expect(tray()).toContain("正在归档");
    moved(true);
    await vi.waitFor(() => expect(tray()).toBeNull());
    vi.restoreAllMocks();
  });

  it("moves pages by keys on a dot and from the page list", () => {
    const calls = pager();
    dot(0).dispatchEvent(
      new KeyboardEvent("keydown", { key: "ArrowRight", altKey: true, bubbles: true }),
    );
    expect(calls.reorder).toHaveBeenLastCalledWith(["b", "a", "c"]);
    contextMenu(2);
    button("管理页面").click();
    flushSync();
    expect(document.querySelector(".page-list")?.getAttribute("aria-label")).toBe("管理页面");
    document.querySelector<HTMLButtonElement>('[aria-label="第 3 页更多操作"]')?.click();
    flushSync();
    expect(button("下移").disabled).toBe(true);
    button("上移").click();
    expect(calls.reorder).toHaveBeenLastCalledWith(["a", "c", "b"]);
  });
});
