import { describe, expect, it } from "vitest";
import { committedResize, fitImageSize, insertedImageSize, renditionTier } from "./image-size";

describe("image sizes", () => {
  it.each([
    [700, 2, 2048],
    [1100, 2, 4096],
    [300, 1, 1024],
    [5000, 1, 4096],
  ])("%d px at %d× asks for %d", (width, ratio, tier) => {
    expect(renditionTier(width, ratio)).toBe(tier);
  });

  it("keeps every committed or inserted side within 8192, proportions kept", () => {
    expect(insertedImageSize(4000, 3000)).toEqual({ width: 288, height: 216 });
    expect(insertedImageSize(100, 50)).toEqual({ width: 100, height: 50 });
    expect(insertedImageSize(100, 100_000)).toEqual({ width: 8.192, height: 8192 });
    expect(fitImageSize({ width: 8192, height: 8192 })).toEqual({ width: 8192, height: 8192 });
    expect(committedResize(900, 600, { width: 300, height: 150 })).toEqual({
      width: 600,
      height: 300,
    });
    const tall = committedResize(400, 700, { width: 200, height: 6000 });
    expect(tall.height).toBe(8192);
    expect(tall.width).toBeCloseTo((200 * 8192) / 6000);
  });
});
