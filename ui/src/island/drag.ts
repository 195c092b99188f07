// Dragging a page dot, or a row of the page list, to reorder the pages or onto the archive
// tray. A plain state machine the pager feeds with pointer positions; it becomes a drag after
// 5 px and answers, at the end, what the drop means. Runs on the page's one thread.
export interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export const DRAG_START_PX = 5;
const STRIP_SLACK_PX = 10;
// The list's header sits above its rows: a drop up there is no place in the order.
const LIST_TOP_INSET_PX = 32;
const TRAY_RADIUS_PX = 12;
const SCROLL_EDGE_PX = 24;
const SCROLL_PX_PER_S = 300;
const FIRST_FRAME_MS = 16;
const LONGEST_FRAME_MS = 32;

export type DragEnd = { kind: "archive"; id: string } | { kind: "reorder"; ids: string[] } | null;

// Inside a rectangle with rounded corners of the tray's radius.
export function insideRounded(box: Box, x: number, y: number, radius = TRAY_RADIUS_PX): boolean {
  if (x < box.left || x > box.right || y < box.top || y > box.bottom) return false;
  const cx = Math.min(Math.max(x, box.left + radius), box.right - radius);
  const cy = Math.min(Math.max(y, box.top + radius), box.bottom - radius);
  return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2;
}

export class PageDrag {
  working: string[];
  dragging = false;
  archive = false;
  valid = true;

  constructor(
    readonly id: string,
    private readonly ids: readonly string[],
    private readonly startX: number,
    private readonly startY: number,
    // Dots lie along x, the list's rows along y.
    readonly axis: "x" | "y" = "x",
  ) {
    this.working = [...ids];
  }

  // `slots` are the centres along the axis of the dots or rows in their unmoved places.
  move(x: number, y: number, strip: Box, tray: Box | null, slots: readonly number[]): void {
    if (!this.dragging) {
      if (Math.hypot(x - this.startX, y - this.startY) < DRAG_START_PX) return;
      this.dragging = true;
    }
    this.archive = tray !== null && insideRounded(tray, x, y);
    this.valid =
      x >= strip.left - STRIP_SLACK_PX &&
      x <= strip.right + STRIP_SLACK_PX &&
      y >= (this.axis === "y" ? strip.top + LIST_TOP_INSET_PX : strip.top - STRIP_SLACK_PX) &&
      y <= strip.bottom + STRIP_SLACK_PX;
    if (!this.valid || this.archive) return;
    const along = this.axis === "x" ? x : y;
    let at = slots.findIndex((centre) => along < centre);
    if (at < 0) at = slots.length - 1;
    const rest = this.working.filter((id) => id !== this.id);
    rest.splice(Math.min(at, rest.length), 0, this.id);
    this.working = rest;
  }

  end(): DragEnd {
    if (!this.dragging) return null;
    if (this.archive) return { kind: "archive", id: this.id };
    const changed = this.working.some((id, i) => id !== this.ids[i]);
    return this.valid && changed ? { kind: "reorder", ids: this.working } : null;
  }
}

// The scroll of the strip or list for one animation frame while the pointer, at `along`, is
// within 24 px of its `start` or `end`: 300 px a second, the frame's time capped at 32 ms and
// taken as 16 ms for the first frame (`elapsed` null).
export function edgeScroll(along: number, start: number, end: number, elapsed: number | null) {
  const ms = elapsed === null ? FIRST_FRAME_MS : Math.min(elapsed, LONGEST_FRAME_MS);
  const step = (SCROLL_PX_PER_S * ms) / 1000;
  if (along - start < SCROLL_EDGE_PX) return -step;
  if (end - along < SCROLL_EDGE_PX) return step;
  return 0;
}
