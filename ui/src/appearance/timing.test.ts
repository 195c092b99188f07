import { describe, expect, it } from "vitest";
import { cellOffset, frameKeyframes } from "./timing";
import { companion, glyphs, glyphUrl } from "./catalogue";

describe("icon frames", () => {
  it("places frame 8 of 9 in 8 columns on the second row", () => {
    expect(cellOffset(8, 8, 9)).toBe("translate(0%, -50%)");
    expect(cellOffset(3, 8, 9)).toBe("translate(-37.5%, 0%)");
  });

  it("holds each frame for its own delay", () => {
    expect(frameKeyframes([100, 300], 2)).toEqual([
      { offset: 0, transform: "translate(0%, 0%)" },
      { offset: 0.25, transform: "translate(0%, 0%)" },
      { offset: 0.25, transform: "translate(-50%, 0%)" },
      { offset: 1, transform: "translate(-50%, 0%)" },
    ]);
  });

  it("falls back to the note glyph and the running cat", () => {
    expect(glyphs).toHaveLength(36);
    expect(glyphUrl("unknown")).toBe("/assets/symbols/note.svg");
    expect(companion("unknown").id).toBe("cat");
    expect(companion("box-cat").images).toHaveLength(16);
  });
});
