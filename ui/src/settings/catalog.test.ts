import { describe, expect, it } from "vitest";
import { categories, searchIndex, searchSettings } from "./catalog";
import { destination, escapeStep, navigateTarget, type EscapeState } from "./navigation";

const ids = (text: string) => searchSettings(text).map((item) => item.id);

describe("settings search", () => {
  it("keeps index order and narrows with every word", () => {
    const shortcuts = ids("快捷键");
    expect(shortcuts).toEqual(expect.arrayContaining(["reveal-shortcut", "clipboard-shortcut"]));
    // Every interaction item matches through its category name, which holds the word.
    expect(shortcuts).toContain("pages");
    expect(shortcuts).not.toContain("font");
    const positions = shortcuts.map((id) => searchIndex.findIndex((item) => item.id === id));
    expect([...positions].sort((a, b) => a - b)).toEqual(positions);
    expect(ids("快捷键 收集")).toEqual(["collect-shortcut"]);
  });

  it("matches names, keywords and category names case-blind, and nothing for blank text", () => {
    expect(ids("  ")).toEqual([]);
    expect(ids("HEX")).toEqual(["icon"]);
    expect(ids("hex")).toEqual(["icon"]);
    expect(ids("隐私与数据 归档")).toEqual(["archived"]);
    expect(ids("没有这种设置")).toEqual([]);
  });

  it("indexes 32 items over the eight categories, with the platform's key names", () => {
    expect(searchIndex).toHaveLength(32);
    expect(categories.map((c) => c.id)).toEqual([
      "appearance",
      "general",
      "position",
      "editing",
      "interaction",
      "tools",
      "privacy",
      "about",
    ]);
    expect(ids("ctrl backquote")).toEqual(["clipboard-shortcut"]);
  });
});

describe("navigation", () => {
  it.each([
    ["deleted", null, { category: "privacy", collection: "deleted", pageId: null }],
    ["archived", "p1", { category: "privacy", collection: "archived", pageId: "p1" }],
    ["licenses", null, { category: "about", licenses: true, collection: null }],
    ["about", null, { category: "about", licenses: false }],
    ["general", null, { category: "general" }],
    ["tools", null, { category: "appearance", collection: null }],
    [null, null, { category: "appearance" }],
  ])("section %s opens %o", (section, page, expected) => {
    expect(destination(section, page)).toMatchObject(expected);
  });

  it("reads a bare section or a record from the navigate event", () => {
    expect(navigateTarget("licenses")).toMatchObject({ category: "about", licenses: true });
    expect(navigateTarget({ section: "archived", pageId: "x" })).toMatchObject({
      collection: "archived",
      pageId: "x",
    });
    expect(navigateTarget(42)).toMatchObject({ category: "appearance" });
  });

  it("takes the first matching Escape rule", () => {
    const top: EscapeState = {
      readerMenuOpen: false,
      search: "",
      readerOpen: false,
      collectionQuery: "",
      collectionOpen: false,
      licenses: false,
    };
    const all = { ...top, readerMenuOpen: true, search: "a", readerOpen: true };
    expect(escapeStep(all)).toBe("close-reader-menu");
    expect(escapeStep({ ...all, readerMenuOpen: false })).toBe("clear-search");
    expect(escapeStep({ ...top, readerOpen: true, collectionQuery: "q" })).toBe("close-reader");
    expect(escapeStep({ ...top, collectionOpen: true, collectionQuery: "q" })).toBe("clear-query");
    expect(escapeStep({ ...top, collectionOpen: true })).toBe("leave-collection");
    expect(escapeStep({ ...top, licenses: true })).toBe("leave-licenses");
    expect(escapeStep(top)).toBe("close-window");
  });
});
