import { describe, expect, it } from "vitest";
import {
  defaultIconName,
  highlightedStyle,
  isLightColour,
  librarySpeedShown,
  newEntry,
  parseColour,
  singleEmoji,
  styleChange,
} from "./choices";

describe("appearance choices", () => {
  it.each([
    ["5486db", "#5486DB"],
    ["#abc", "#AABBCC"],
    ["  ", null],
    ["#12345", undefined],
    ["##abc", undefined],
  ])("colour text %j saves %j", (text, expected) => expect(parseColour(text)).toBe(expected));

  it("highlights the material before the theme, and glass always goes dark", () => {
    expect(highlightedStyle({ theme: "light", material: "glass" })).toBe("glass");
    expect(highlightedStyle({ theme: "system", material: "black" })).toBe("dark");
    expect(styleChange("glass")).toEqual({ material: "glass", theme: "dark", opacity: 0.9 });
    expect(styleChange("light")).toEqual({ material: "black", theme: "light" });
  });

  it("names an import after its file, cut whole at 64 units", () => {
    expect(defaultIconName("cat.anim.gif")).toBe("cat.anim");
    expect(defaultIconName(".gif")).toBe(".gif");
    const emojiAtCut = `${"a".repeat(63)}😺.png`;
    expect(defaultIconName(emojiAtCut)).toBe("a".repeat(63));
    expect(defaultIconName(`${"b".repeat(62)}😺x.png`)).toBe(`${"b".repeat(62)}😺`);
  });

  it("takes one emoji grapheme only", () => {
    expect(singleEmoji(" 👩‍💻 ")).toBe("👩‍💻");
    expect(singleEmoji("🇨🇳")).toBe("🇨🇳");
    expect(singleEmoji("1️⃣")).toBe("1️⃣");
    expect(singleEmoji("😺😺")).toBeNull();
    expect(singleEmoji("a")).toBeNull();
  });

  it("asks for a dark backdrop behind light colours", () => {
    expect(isLightColour("#39A9C7")).toBe(false);
    expect(isLightColour("#E9B846")).toBe(true);
    expect(isLightColour("#F5F5F5")).toBe(true);
    expect(isLightColour(null)).toBe(false);
  });

  it("offers the library's speed for a moving working copy or icon in use", () => {
    const still = { ...newEntry("still"), id: "a".repeat(64) };
    const moving = { ...newEntry("moving"), id: "b".repeat(64), delays: [80, 80] };
    const entries = [still, moving];
    const library = (id: string) => ({ kind: "library" as const, value: id });
    const builtin = { kind: "builtin" as const, value: "note" };
    const rows: [string, boolean][] = [
      ["nothing moves", librarySpeedShown(null, entries, library(still.id))],
      ["moving icon in use", librarySpeedShown(null, entries, library(moving.id))],
      ["moving copy", librarySpeedShown(moving, entries, builtin)],
      [
        "still copy of the moving icon in use",
        librarySpeedShown(still, entries, library(moving.id)),
      ],
      ["an unknown entry", librarySpeedShown(null, entries, library("c".repeat(64)))],
      [
        "animated catalogue icon",
        librarySpeedShown(null, entries, { kind: "animated", value: "cat" }),
      ],
    ];
    expect(rows).toEqual([
      ["nothing moves", false],
      ["moving icon in use", true],
      ["moving copy", true],
      ["still copy of the moving icon in use", true],
      ["an unknown entry", false],
      ["animated catalogue icon", false],
    ]);
  });
});
