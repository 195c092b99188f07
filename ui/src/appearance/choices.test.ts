import { describe, expect, it } from "vitest";
import {
  defaultIconName,
  highlightedStyle,
  isLightColour,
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
});
