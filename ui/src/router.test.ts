import { describe, expect, it } from "vitest";
import { route } from "./router";
import { preloadTarget } from "./sections";

describe("route", () => {
  it.each([
    ["window=main&poc=09&section=appearance", "main", true, "island"],
    ["window=clipboard&preview=1", "clipboard", false, "clipboard"],
    ["window=clipboard&poc=09", "clipboard", true, "clipboard"],
    ["window=search&section=appearance", "search", false, "search"],
    ["window=settings&section=about", "settings", false, "settings"],
    ["window=preview&preview=1&section=appearance", "preview", false, "preview"],
    ["window=preview&section=appearance", "preview", false, "sample"],
    ["window=settings&lab=1&section=appearance", "lab", false, "sample"],
    ["window=settings&lab=1&preview=1", "lab", false, "preview"],
    ["window=settings&lab=1&poc=05", "lab", true, "island"],
    ["window=main&poc=07", "main", false, "sample"],
    ["window=main&poc=08&load=standard", "main", false, "sample"],
    ["", "main", false, "sample"],
  ])("%s", (query, view, island, kind) => {
    expect(route(new URLSearchParams(query))).toEqual({ view, island, kind });
  });
});

describe("settings section preloading", () => {
  it.each([
    [null, "appearance"],
    ["appearance", "appearance"],
    ["about", "updates"],
    ["licenses", "licenses"],
    ["", null],
    ["tools", null],
  ])("section %s preloads %s", (section, want) => {
    expect(preloadTarget(section)).toBe(want);
  });
});
