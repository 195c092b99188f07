import { describe, expect, it } from "vitest";
import { CompositionGuard, slashQuery } from "./input";

describe("composition guard", () => {
  it("protects during a composition and for 50 ms after it", () => {
    const guard = new CompositionGuard();
    expect(guard.protects(null, false, 0)).toBe(false);
    guard.start();
    expect(guard.protects(null, false, 0)).toBe(true);
    guard.end(1000);
    expect(guard.protects(null, false, 1049)).toBe(true);
    expect(guard.protects(null, false, 1050)).toBe(false);
    expect(guard.protects(null, true, 1050)).toBe(true);
  });

  it("protects a key the event marks as composing, with no composition seen", () => {
    const guard = new CompositionGuard();
    const processKey = new KeyboardEvent("keydown", { keyCode: 229 } as KeyboardEventInit);
    expect(guard.protects(processKey, false, 0)).toBe(true);
    expect(guard.protects(new KeyboardEvent("keydown", { isComposing: true }), false, 0)).toBe(
      true,
    );
  });
});

describe("slash query", () => {
  it.each([
    ["/", ""],
    ["/Task", "task"],
    ["/标题", "标题"],
    ["/to do", null],
    ["//x", null],
    ["x/", null],
    ["/" + "a".repeat(20), "a".repeat(20)],
    ["/" + "a".repeat(21), null],
  ])("%s", (text, want) => {
    expect(slashQuery(text)).toBe(want);
  });
});
