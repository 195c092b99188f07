// Where the island's page may draw: the body rectangle narrowed to the outline that the host
// actually fills. Docked at the top, the outline's sides curve in by the ear size, so the body's
// full width reaches past the visible panel.
import type { Geometry, Rect } from "./layout-record";

export interface Insets {
  left: number;
  right: number;
}

// The outline's horizontal extent on the line y, by crossing each edge of the closed polygon.
function span(outline: readonly (readonly number[])[], y: number): [number, number] | null {
  let low = Infinity;
  let high = -Infinity;
  for (let i = 0; i < outline.length; i += 1) {
    const [ax, ay] = outline[i]!;
    const [bx, by] = outline[(i + 1) % outline.length]!;
    if (ax === undefined || ay === undefined || bx === undefined || by === undefined) continue;
    if ((ay <= y && by >= y) || (by <= y && ay >= y)) {
      const x = ay === by ? Math.min(ax, bx) : ax + ((y - ay) / (by - ay)) * (bx - ax);
      const far = ay === by ? Math.max(ax, bx) : x;
      low = Math.min(low, x);
      high = Math.max(high, far);
    }
  }
  return low <= high ? [low, high] : null;
}

// How far the drawn outline stays inside the body on each side, at the body's middle height.
export function bodyInsets(geometry: Geometry): Insets {
  const outline = geometry.contours?.[0];
  const body = geometry.body;
  if (!outline || outline.length < 3 || body.height <= 0) return { left: 0, right: 0 };
  const found = span(outline, body.y + body.height / 2);
  if (!found) return { left: 0, right: 0 };
  return {
    left: Math.max(0, found[0] - body.x),
    right: Math.max(0, body.x + body.width - found[1]),
  };
}

// The body with its sides moved in to the outline.
export function innerBody(geometry: Geometry): Rect {
  const { left, right } = bodyInsets(geometry);
  const body = geometry.body;
  return { ...body, x: body.x + left, width: Math.max(0, body.width - left - right) };
}
