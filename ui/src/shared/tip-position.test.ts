import { describe, expect, it } from "vitest";
import { tipPosition, visibleIn } from "./tip-position";

const view = { width: 400, height: 300 };
const tip = { width: 200, height: 80 };

describe("help tip position", () => {
  it.each([
    ["below the button", { left: 50, top: 40, bottom: 60 }, { left: 50, top: 68 }],
    ["shifted in from the right edge", { left: 350, top: 40, bottom: 60 }, { left: 188, top: 68 }],
    [
      "above when it does not fit below",
      { left: 50, top: 220, bottom: 240 },
      { left: 50, top: 132 },
    ],
    ["clamped to the top margin", { left: 50, top: 10, bottom: 250 }, { left: 50, top: 12 }],
  ])("%s", (_, button, want) => {
    expect(tipPosition(button, tip, view)).toEqual(want);
  });

  it("knows when its button has scrolled out of the content area", () => {
    const area = { top: 100, bottom: 200 } as DOMRect;
    expect(visibleIn({ top: 80, bottom: 99 } as DOMRect, area, view)).toBe(false);
    expect(visibleIn({ top: 90, bottom: 110 } as DOMRect, area, view)).toBe(true);
    expect(visibleIn({ top: 290, bottom: 310 } as DOMRect, null, view)).toBe(true);
  });
});
