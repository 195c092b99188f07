import { flushSync, mount, unmount } from "svelte";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import Pager from "./Pager.svelte";

let component: ReturnType<typeof mount> | null = null;
// The pieces that come and go animate; the test's document has no animations, so each one
// finishes at once.
beforeAll(() => {
  Element.prototype.animate ??= function () {
    const animation = {
      playState: "finished",
      onfinish: null as (() => void) | null,
      finished: Promise.resolve(),
      cancel() {},
      effect: null,
    };
    queueMicrotask(() => animation.onfinish?.());
    return animation as unknown as Animation;
  };
});
afterEach(() => {
  if (component) unmount(component);
  component = null;
  document.body.innerHTML = "";
});

declare function consume(event: KeyboardEvent): boolean;

const items = ["a", "b", "c"].map((id) => ({ pageId: id, title: `title ${id}`, summary: "" }));

function pager(disabled = false, reorder: (ids: string[]) => Promise<void> | void = () => {}) {
  const calls = {
    select: vi.fn(),
    reorder: vi.fn(reorder),
    movePage: vi.fn(async () => true),
    openSettings: vi.fn(),
  };
  component = mount(Pager, {
    target: document.body,
    props: {
      body: { x: 0, y: 0, width: 400, height: 300 },
      hoverPage: null,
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
  flushSync();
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

  // The tray of a 400 × 300 body spans x 140 to 260 and y 232 to 276.
  const press = (target: Element, x: number, y: number) =>
    target.dispatchEvent(
      new MouseEvent("pointerdown", { bubbles: true, button: 0, clientX: x, clientY: y }),
    );
  const pointer = (type: string, x: number, y: number) => {
    window.dispatchEvent(new MouseEvent(type, { clientX: x, clientY: y }));
    flushSync();
  };
  const order = () =>
    [...document.querySelectorAll<HTMLElement>(".dots button")].map((b) => b.dataset.dropPage);

  it("archives a dot dropped on the tray, and the click that ends the drag selects nothing", async () => {
    const calls = pager();
    press(dot(1), 0, 0);
    pointer("pointermove", 100, 100);
    expect(document.querySelector(".archive-tray")?.textContent).toContain("拖到这里归档");
    expect(document.querySelector(".drag-card")?.textContent).toContain("title b");
    pointer("pointermove", 200, 250);
    expect(document.querySelector(".archive-tray")?.textContent).toContain("松手归档");
    pointer("pointerup", 200, 250);
    dot(1).dispatchEvent(new MouseEvent("click", { bubbles: true, detail: 1 }));
    await vi.waitFor(() => expect(calls.movePage).toHaveBeenCalledWith("b", "archived"));
    expect(calls.select).not.toHaveBeenCalled();
    expect(calls.reorder).not.toHaveBeenCalled();
  });

  it("shows a dragged order until the reorder settles, and Escape cancels a drag", async () => {
    let settle = () => {};
    const calls = pager(false, () => new Promise<void>((done) => (settle = done)));
    press(dot(0), 0, 0);
    pointer("pointermove", 6, 0);
    pointer("pointerup", 6, 0);
    expect(calls.reorder).toHaveBeenCalledWith(["b", "c", "a"]);
    expect(order()).toEqual(["b", "c", "a"]);
    settle();
    await vi.waitFor(() => expect(order()).toEqual(["a", "b", "c"]));

    press(dot(0), 0, 0);
    pointer("pointermove", 6, 0);
    const escape = new KeyboardEvent("keydown", { key: "Escape" });
    expect((component as unknown as { consumeEscape: typeof consume }).consumeEscape(escape)).toBe(
      true,
    );
    flushSync();
    pointer("pointerup", 6, 0);
    expect(calls.reorder).toHaveBeenCalledTimes(1);
    await vi.waitFor(() => expect(document.querySelector(".archive-tray")).toBeNull());
  });

  it("drags a row of the page list by its grip", async () => {
    const calls = pager();
    contextMenu(0);
    button("管理页面").click();
    flushSync();
    press(document.querySelector('[aria-label="拖动第 3 页"]')!, 0, 0);
    pointer("pointermove", 200, 250);
    pointer("pointerup", 200, 250);
    await vi.waitFor(() => expect(calls.movePage).toHaveBeenCalledWith("c", "archived"));
  });
});
