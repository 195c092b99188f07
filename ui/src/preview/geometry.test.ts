import { describe, expect, it } from "vitest";
import {
  boxUnion,
  cardForScale,
  easedScale,
  hostBounds,
  minScale,
  openingCard,
  panLimits,
  reachable,
  withMargin,
  type PreviewLayout,
} from "./geometry";

const layout = (work: [number, number, number, number]): PreviewLayout => ({
  width: 1440,
  height: 900,
  dpi: 1,
  origin: [0, 0],
  dragThreshold: [4, 4],
  displays: [{ bounds: [0, 0, 1440, 900], work }],
});

describe("preview geometry", () => {
  it("opens at most 80% of the work area, never below the smallest card", () => {
    const big = openingCard(layout([0, 25, 1440, 875]), 4000, 3000);
    expect(big.scale).toBeCloseTo(0.225, 6);
    expect(big.card).toEqual([269, 112.5, 902, 700]);
    expect(withMargin(big.card)).toEqual([257, 100.5, 926, 724]);
    expect(openingCard(layout([0, 0, 1440, 900]), 10, 10)).toEqual({
      scale: 1,
      card: [640, 410, 160, 80],
    });
  });

  it("a zoomed card grows around its anchor up to the work area, then the image pans", () => {
    const l = layout([0, 0, 1440, 900]);
    const card = cardForScale(l, [600, 400, 202, 125], 4, [200, 100], [0, 0]);
    expect(card).toEqual([600, 400, 802, 425]);
    const full = cardForScale(l, card, 8, [200, 100]);
    expect(full).toEqual([0, 75, 1440, 825]);
    expect(panLimits(full, 8, [200, 100])).toEqual([81, 0]);
    expect(minScale(4000, 3000)).toBe(0.004);
  });

  it("the caption stays reachable and regions are clipped to the layout", () => {
    const l = layout([0, 25, 1440, 875]);
    expect(reachable(l, [1400, 950, 300, 200])).toEqual([1140, 876, 300, 200]);
    expect(hostBounds({ ...l, origin: [-1920, 0] }, [-5.5, 10.2, 100, 50])).toEqual([
      -1920, 10, 95, 51,
    ]);
  });

  it("a zoom eases toward its target and lands on it; a grown region keeps the old one", () => {
    let scale = 1;
    const steps: number[] = [];
    while (scale !== 4 && steps.length < 100) steps.push((scale = easedScale(scale, 4, 16, false)));
    expect(steps.length).toBeGreaterThan(3);
    expect(steps.length).toBeLessThan(100);
    expect(steps.every((s, i) => s > (steps[i - 1] ?? 1) && s <= 4)).toBe(true);
    expect(easedScale(1, 0.5, 16, true)).toBe(0.5);
    expect(boxUnion([10, 10, 100, 50], [0, 20, 50, 100])).toEqual([0, 10, 110, 110]);
  });
});
