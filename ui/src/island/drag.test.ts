import { describe, expect, it } from "vitest";
import { edgeScroll, insideRounded, PageDrag } from "./drag";

const strip = { left: 100, top: 0, right: 160, bottom: 20 };
const tray = { left: 80, top: 200, right: 200, bottom: 244 };
const slots = [110, 130, 150];
const ids = ["a", "b", "c"];

describe("page drag", () => {
  it.each([
    ["under 5 px is a click", [[103, 12]], null],
    [
      "to the end reorders",
      [
        [120, 10],
        [158, 10],
      ],
      { kind: "reorder", ids: ["b", "c", "a"] },
    ],
    [
      "released beyond 10 px of the strip",
      [
        [158, 10],
        [158, 40],
      ],
      null,
    ],
    [
      "back to its place",
      [
        [150, 10],
        [104, 10],
      ],
      null,
    ],
    [
      "onto the tray archives",
      [
        [140, 100],
        [140, 220],
      ],
      { kind: "archive", id: "a" },
    ],
    [
      "into the tray's rounded corner",
      [
        [140, 100],
        [81, 201],
      ],
      null,
    ],
  ])("a drag %s", (_, moves, end) => {
    const drag = new PageDrag("a", ids, 100, 10);
    for (const [x, y] of moves) drag.move(x!, y!, strip, tray, slots);
    expect(drag.end()).toEqual(end);
  });

  it("measures the tray with its corner radius", () => {
    expect(insideRounded(tray, 140, 220)).toBe(true);
    expect(insideRounded(tray, 80, 200)).toBe(false);
    expect(insideRounded(tray, 92, 212)).toBe(true);
  });

  it("places a list row by y, and refuses the list's header", () => {
    const list = { left: 0, top: 100, right: 200, bottom: 220 };
    const rows = [150, 170, 190];
    const drag = new PageDrag("a", ids, 50, 150, "y");
    drag.move(50, 200, list, tray, rows);
    expect(drag.working).toEqual(["b", "c", "a"]);
    drag.move(50, 125, list, tray, rows);
    expect(drag.valid).toBe(false);
    expect(drag.end()).toBeNull();
    drag.move(50, 140, list, tray, rows);
    expect(drag.end()).toEqual(null);
    drag.move(50, 165, list, tray, rows);
    expect(drag.end()).toEqual({ kind: "reorder", ids: ["b", "a", "c"] });
  });

  it.each([
    ["near the start, first frame", 110, null, -4.8],
    ["near the end", 390, 16, 4.8],
    ["a long frame is capped", 390, 100, 9.6],
    ["away from both ends", 250, 16, 0],
  ])("scrolls at the edges: %s", (_, along, elapsed, step) => {
    expect(edgeScroll(along, 100, 400, elapsed)).toBeCloseTo(step);
  });
});
