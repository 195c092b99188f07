import { describe, expect, it } from "vitest";
import type { Geometry, Motion } from "./layout-record";
import {
  contentOpacity,
  contentShown,
  outlineClip,
  pillIconActive,
  pillIconSize,
  pillOpacity,
  pillShown,
  shownOpenness,
} from "./openness";

function motion(openness: number, change: Partial<Motion> = {}): Motion {
  return {
    transitionId: 1,
    active: false,
    floating: false,
    gesture: false,
    snapEdge: null,
    openness,
    safeTop: 0,
    contentWidth: 440,
    contentHeight: 400,
    material: "black",
    requestedMaterial: "black",
    fallback: null,
    memory: null,
    ...change,
  };
}

function bar(edge: string, width: number, height: number): Geometry {
  return {
    edge,
    expanded: false,
    width: 600,
    height: 120,
    body: { x: 16, y: 0, width, height },
    pager: null,
    close: null,
    controlOpacity: 0,
    contours: [
      [
        [16, 0],
        [16 + width, 0],
        [16 + width, height],
      ],
    ],
  };
}

describe("the page follows the openness", () => {
  it("fades the pill out early and the note in late", () => {
    const rows: [number, number, number][] = [
      // openness, pill opacity, note opacity
      [0, 1, 0],
      [0.1, 0.6, 0],
      [0.15, 0.4, 0],
      [0.25, 0, 0.1 / 0.65],
      [0.475, 0, 0.5],
      [0.8, 0, 1],
      [1, 0, 1],
    ];
    for (const [openness, pill, note] of rows) {
      expect(pillOpacity(openness), `pill at ${openness}`).toBeCloseTo(pill, 9);
      expect(contentOpacity(openness), `note at ${openness}`).toBeCloseTo(note, 9);
    }
  });

  it("keeps the pill until nearly open and the note until nearly closed", () => {
    const rows: [boolean, number, boolean, boolean][] = [
      // expanded, openness, pill shown, note shown
      [false, 0, true, false],
      [false, 0.5, true, true],
      [true, 0.011, true, true],
      [true, 0.98, true, true],
      [true, 0.99, false, true],
      [false, 0.01, true, false],
    ];
    for (const [expanded, openness, pill, note] of rows) {
      expect(pillShown(expanded, openness), `pill ${expanded} ${openness}`).toBe(pill);
      expect(contentShown(expanded, openness), `note ${expanded} ${openness}`).toBe(note);
    }
  });

  it("reads the openness from the motion, its end state without one, and 0 while hidden", () => {
    expect(shownOpenness(motion(0.4), true, false)).toBe(0.4);
    expect(shownOpenness(motion(1.03), true, false)).toBe(1);
    expect(shownOpenness(null, true, false)).toBe(1);
    expect(shownOpenness(null, false, false)).toBe(0);
    expect(shownOpenness(motion(1), true, true)).toBe(0);
  });

  it("clips the note to the body outline", () => {
    expect(outlineClip(bar("top", 248, 32))).toBe("polygon(16px 0px,264px 0px,264px 32px)");
    expect(outlineClip({ ...bar("top", 248, 32), contours: [] })).toBeUndefined();
  });
});

describe("the pill's icon", () => {
  it("fits the closed bar, not the window", () => {
    const rows: [string, number, number, number, number, number][] = [
      // edge, body width, body height, compactHeight, iconSize, drawn size
      ["top", 248, 32, 32, 32, 30],
      ["top", 248, 48, 48, 32, 32],
      ["top", 248, 20, 20, 24, 18],
      // Half-way through a close the body is still taller than the closed bar.
      ["top", 300, 90, 32, 32, 30],
      ["left", 26, 80, 32, 32, 24],
      ["right", 40, 80, 40, 24, 24],
    ];
    for (const [edge, width, height, compact, size, drawn] of rows) {
      expect(
        pillIconSize(size, compact, bar(edge, width, height)),
        `${edge} ${width}x${height}`,
      ).toBe(drawn);
    }
  });

  it("plays only at rest, closed, shown and with animations on", () => {
    expect(pillIconActive(true, false, false, motion(0))).toBe(true);
    expect(pillIconActive(true, false, false, null)).toBe(true);
    expect(pillIconActive(false, false, false, motion(0))).toBe(false);
    expect(pillIconActive(true, true, false, motion(1))).toBe(false);
    expect(pillIconActive(true, false, true, motion(0))).toBe(false);
    expect(pillIconActive(true, false, false, motion(0.3, { active: true }))).toBe(false);
    expect(pillIconActive(true, false, false, motion(0, { gesture: true }))).toBe(false);
  });
});
