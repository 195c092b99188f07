// Where a help tip goes: below its button when it fits, else above, kept 12 px inside the window.
export interface Box {
  left: number;
  top: number;
  bottom: number;
}

const MARGIN = 12;
const GAP = 8;

export function tipPosition(
  button: Box,
  tip: { width: number; height: number },
  view: { width: number; height: number },
): { left: number; top: number } {
  const left = Math.max(MARGIN, Math.min(button.left, view.width - tip.width - MARGIN));
  const below = button.bottom + tip.height + 20 <= view.height;
  const top = below ? button.bottom + GAP : button.top - tip.height - GAP;
  return { left, top: Math.max(MARGIN, Math.min(top, view.height - tip.height - MARGIN)) };
}

// Whether a button still shows inside the area that scrolls it (the window when there is none).
export function visibleIn(button: DOMRect, area: DOMRect | null, view: { height: number }) {
  const top = area ? area.top : 0;
  const bottom = area ? area.bottom : view.height;
  return button.bottom > top && button.top < bottom;
}
