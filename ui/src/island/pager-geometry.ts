// Where the pager's floating pieces sit inside the island's body: the archive tray, the drag
// card and the page panels. All in window points, the body's space.
import type { Box } from "./drag";
import type { Rect } from "./layout-record";

const TRAY_HEIGHT_PX = 44;
const TRAY_BOTTOM_PX = 24;
const CARD_WIDTH_PX = 128;

const clamp = (v: number, low: number, high: number) => Math.max(low, Math.min(v, high));

// 44 px high, at most 120 wide and 24 inside each side, centred, its bottom 24 px above the
// body's.
export function trayBox(body: Rect): Box {
  const width = Math.max(0, Math.min(120, body.width - 48));
  const left = body.x + (body.width - width) / 2;
  const bottom = body.y + body.height - TRAY_BOTTOM_PX;
  return { left, top: bottom - TRAY_HEIGHT_PX, right: left + width, bottom };
}

// The drag card's top-left corner for a pointer position, kept inside the body above the tray.
export function cardPlace(body: Rect, x: number, y: number): { x: number; y: number } {
  return {
    x: clamp(x - 64, body.x + 20, body.x + body.width - CARD_WIDTH_PX - 20),
    y: clamp(y - 72, body.y + 24, trayBox(body).top - 56),
  };
}

export interface PanelPlace {
  left: number;
  top: number;
  width: number;
  maxHeight: number;
}

// The page list fills the body but for 30 px each side and ends 58 px above the tray; the page
// menu is at most 240 wide and sits low in the body.
export function panelPlace(body: Rect, kind: "list" | "menu"): PanelPlace {
  const width =
    kind === "list" ? Math.max(240, body.width - 60) : Math.max(0, Math.min(240, body.width - 60));
  const left = body.x + (body.width - width) / 2;
  if (kind === "list") {
    const top = body.y + 38;
    return { left, top, width, maxHeight: Math.max(0, trayBox(body).top - body.y - 58) };
  }
  const top = body.y + Math.max(30, body.height - 326);
  return { left, top, width, maxHeight: Math.max(0, Math.min(296, body.height - 60)) };
}
