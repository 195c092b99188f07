import { describe, expect, it } from "vitest";
import { bodyInsets, innerBody } from "./body-box";
import type { Geometry } from "./layout-record";

const body = { x: 16, y: 0, width: 440, height: 400 };

function geometry(outline: number[][] | undefined): Geometry {
  return {
    edge: "top",
    expanded: true,
    width: 472,
    height: 468,
    body,
    pager: null,
    close: null,
    controlOpacity: 1,
    contours: outline
      ? [
          outline,
          [
            [0, 0],
            [500, 0],
            [500, 500],
          ],
        ]
      : undefined,
  };
}

// Top-docked and open: the top edge spans the body, the sides run 19 px in from its edges,
// and the bottom corners are rounded.
const docked = [
  [16, 0],
  [35, 19],
  [35, 376],
  [59, 400],
  [413, 400],
  [437, 376],
  [437, 19],
  [456, 0],
];
const floating = [
  [16, 0],
  [456, 0],
  [456, 400],
  [16, 400],
];

describe("the page's box inside the drawn outline", () => {
  it.each([
    ["docked at the top, ears on both sides", docked, { left: 19, right: 19 }],
    ["floating, the outline is the body", floating, { left: 0, right: 0 }],
    ["no outline published", undefined, { left: 0, right: 0 }],
    [
      "a degenerate outline",
      [
        [16, 0],
        [16, 0],
      ],
      { left: 0, right: 0 },
    ],
  ])("%s", (_name, outline, insets) => {
    expect(bodyInsets(geometry(outline))).toEqual(insets);
  });

  it("narrows the body to the outline and reads only the first contour", () => {
    expect(innerBody(geometry(docked))).toEqual({ x: 35, y: 0, width: 402, height: 400 });
  });
});
