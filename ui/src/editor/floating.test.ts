import { afterEach, describe, expect, it } from "vitest";
import { caretAnchor, MENU_MIN_HEIGHT, place } from "./floating";

// jsdom lays nothing out: give the container and the menu the boxes a real panel would have.
function boxed(
  element: HTMLElement,
  rect: { x: number; y: number; width: number; height: number },
) {
  element.getBoundingClientRect = () => new DOMRect(rect.x, rect.y, rect.width, rect.height);
  for (const [key, value] of [
    ["clientWidth", rect.width],
    ["clientHeight", rect.height],
    ["offsetWidth", rect.width],
    ["offsetHeight", rect.height],
  ] as const) {
    Object.defineProperty(element, key, { value, configurable: true });
  }
}

function setUp(menuHeight: number) {
  boxed(document.documentElement, { x: 0, y: 0, width: 1600, height: 1000 });
  const scroll = document.createElement("div");
  const menu = document.createElement("div");
  scroll.append(menu);
  document.body.append(scroll);
  boxed(scroll, { x: 0, y: 0, width: 400, height: 480 });
  boxed(menu, { x: 0, y: 0, width: 216, height: menuHeight });
  return { scroll, menu };
}

afterEach(() => document.body.replaceChildren());

describe("menu placement", () => {
  it.each([
    // caret top, menu height, the height the menu may take
    { caret: 150, height: 460, room: 480 - 4 - (150 + 20 + 6) },
    { caret: 450, height: 200, room: 450 - 6 - 4 },
    { caret: 460, height: 460, room: 460 - 6 - 4 },
    { caret: 20, height: 100, room: 480 - 4 - (20 + 20 + 6) },
  ])("a menu below a caret at $caret is never taller than its room", async (c) => {
    const { scroll, menu } = setUp(c.height);
    await place(
      caretAnchor({ left: 40, right: 41, top: c.caret, bottom: c.caret + 20 }),
      menu,
      scroll,
    );
    expect(parseFloat(menu.style.maxHeight)).toBe(Math.max(MENU_MIN_HEIGHT, c.room));
  });
});
