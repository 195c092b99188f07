import { describe, expect, it } from "vitest";
import { detectPlatform, noteFontFor, wordingFor } from "./platform";

describe("platform", () => {
  it.each([
    ["MacIntel", "", "macos"],
    ["", "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)", "macos"],
    ["Linux x86_64", "", "linux"],
    ["", "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15", "linux"],
    ["Win32", "", "windows"],
  ])("%s / %s is %s", (platformText, agent, want) => {
    expect(detectPlatform(platformText, agent)).toBe(want);
  });

  it("never tells a Linux user they run Windows", () => {
    const linux = wordingFor("linux");
    expect([linux.name, linux.release, linux.reducedMotion].join(" ")).not.toMatch(/Windows/);
    expect(wordingFor("windows").release).toBe("Windows 11");
  });
});

describe("note font stack", () => {
  it.each([
    ["macos", "PingFang SC", false, '"PingFang SC", var(--system-font)'],
    ["macos", "", true, "var(--system-font)"],
    ["windows", 'Odd "Name"', false, '"Odd \\"Name\\""'],
    ["windows", "", false, '"Segoe UI Variable", "Microsoft YaHei UI"'],
    ["windows", "", true, '"Segoe UI Variable", "Microsoft YaHei UI", sans-serif'],
  ] as const)("%s %s generic=%s", (p, family, generic, want) => {
    expect(noteFontFor(p, family, generic)).toBe(want);
  });

  it("ends Linux stacks in a CJK sans-serif", () => {
    // A chosen family falls back to the system font, as the empty choice uses it.
    expect(noteFontFor("linux", "Inter")).toBe(`"Inter", ${noteFontFor("linux", "")}`);
    expect(noteFontFor("linux", "")).toMatch(/"WenQuanYi Micro Hei"$/);
    expect(noteFontFor("linux", "", true)).toMatch(/"WenQuanYi Micro Hei", sans-serif$/);
  });
});
