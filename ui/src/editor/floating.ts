// Places a menu beside a caret or an element with Floating UI, kept 4 pixels inside the
// editor's scroll container: where neither side has room for the whole menu, it is made shorter
// (never below MENU_MIN_HEIGHT) and scrolls, rather than running past the panel's edge.
import { computePosition, flip, offset, shift, size, type Placement } from "@floating-ui/dom";

export const MENU_INSET = 4;
export const MENU_MIN_HEIGHT = 60;

export interface Anchor {
  getBoundingClientRect(): DOMRect;
}

export function caretAnchor(rect: { left: number; right: number; top: number; bottom: number }) {
  return {
    getBoundingClientRect: () =>
      new DOMRect(rect.left, rect.top, Math.max(1, rect.right - rect.left), rect.bottom - rect.top),
  };
}

export async function place(
  anchor: Anchor,
  menu: HTMLElement,
  boundary: HTMLElement,
  placement: Placement = "bottom-start",
  gap = 6,
): Promise<void> {
  const middleware = [
    offset(gap),
    flip({ boundary, padding: MENU_INSET }),
    shift({ boundary, padding: MENU_INSET }),
    size({
      boundary,
      padding: MENU_INSET,
      apply: ({ availableHeight }) => {
        menu.style.maxHeight = `${Math.max(MENU_MIN_HEIGHT, Math.floor(availableHeight))}px`;
      },
    }),
  ];
  // Measured at its full height, so that the side with more room wins once it was shortened.
  menu.style.maxHeight = "";
  const { x, y } = await computePosition(anchor, menu, {
    placement,
    strategy: "fixed",
    middleware,
  });
  menu.style.left = `${x}px`;
  menu.style.top = `${y}px`;
}
