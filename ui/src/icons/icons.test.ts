import { mount, tick, unmount } from "svelte";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
// @ts-expect-error The artwork tool is plain JavaScript without declarations.
import { catalogueFiles } from "../../../tools/artwork/catalogue.mjs";
import { deferred, fakeHost, HostFailure } from "../bridge/test-host";
import glyphs from "virtual:glyphs";
import { ANIMATED, cataloguePaths, GLYPHS } from "./catalogue";
import IslandIcon from "./IslandIcon.svelte";
import LibraryArt from "./LibraryArt.svelte";
import type { LibraryEntry } from "./library";
import { cellOffset, sheetKeyframes } from "./timing";

afterEach(() => vi.unstubAllGlobals());

// A stored library entry: a two-frame sheet unless changed.
const entry = (change: Partial<LibraryEntry>): LibraryEntry => ({
  id: "e".repeat(64),
  name: "跳跳",
  assetId: "a".repeat(64),
  emoji: null,
  columns: 8,
  delays: [100, 300],
  scale: 1,
  x: 0,
  y: 0,
  tint: null,
  poster: 1,
  revision: 1,
  ...change,
});

describe("sheet timing", () => {
  it("places a frame by column and row of the sheet", () => {
    expect(cellOffset(8, 8, 9)).toBe("translate(0%, -50%)");
    expect(cellOffset(3, 8, 9)).toBe("translate(-37.5%, 0%)");
  });

  it("holds each frame for its own delay and jumps to the next", () => {
    expect(sheetKeyframes([100, 300], 2)).toEqual([
      { offset: 0, transform: "translate(0%, 0%)" },
      { offset: 0.25, transform: "translate(0%, 0%)" },
      { offset: 0.25, transform: "translate(-50%, 0%)" },
      { offset: 1, transform: "translate(-50%, 0%)" },
    ]);
  });
});

describe("catalogue", () => {
  it("asks only for resources that the artwork build draws and checks", () => {
    const drawn = new Set(
      catalogueFiles().map((file: { path: string }) => `./assets/${file.path}`),
    );
    expect(GLYPHS).toHaveLength(36);
    expect(ANIMATED).toHaveLength(26);
    expect(cataloguePaths().filter((path) => !drawn.has(path))).toEqual([]);
  });

  it("draws every glyph inline from its drawing, in the current colour", () => {
    expect(GLYPHS.filter((g) => !/<path /.test(glyphs[g.id] ?? ""))).toEqual([]);
    expect(Object.values(glyphs).join("")).not.toMatch(/#000|<svg/);
  });
});

describe("island icon", () => {
  const animate = vi.fn(() => ({ cancel: () => {}, playbackRate: 1 }));
  beforeEach(() => {
    animate.mockClear();
    HTMLElement.prototype.animate = animate as never;
  });
  afterEach(() => {
    delete (HTMLElement.prototype as { animate?: unknown }).animate;
  });

  function draw(icon: { kind: string; value: string }, reduced = false) {
    vi.stubGlobal("matchMedia", () => ({
      matches: reduced,
      addEventListener: () => {},
      removeEventListener: () => {},
    }));
    const target = document.createElement("div");
    document.body.append(target);
    const component = mount(IslandIcon, { target, props: { icon, size: 24 } });
    return { target, component };
  }

  it("falls back to the note glyph and the running cat for unknown ids", async () => {
    fakeHost({});
    const glyph = draw({ kind: "builtin", value: "unknown" });
    await tick();
    const note = glyph.target.querySelector(".glyph")!;
    expect(note.getAttribute("data-glyph")).toBe("note");
    expect(note.querySelector("path")).not.toBeNull();
    const cat = draw({ kind: "animated", value: "unknown" });
    await tick();
    expect(cat.target.querySelectorAll(".cell")).toHaveLength(5);
    expect(cat.target.querySelector(".cell")!.getAttribute("style")).toContain("animals/cat/");
    unmount(glyph.component);
    unmount(cat.component);
  });

  it("stands still under reduced motion", async () => {
    fakeHost({});
    const still = draw({ kind: "animated", value: "studio-cat" }, true);
    await tick();
    expect(still.target.querySelector("[data-motion]")!.getAttribute("data-motion")).toBe("none");
    expect(animate).not.toHaveBeenCalled();
    const moving = draw({ kind: "animated", value: "studio-cat" });
    await tick();
    expect(moving.target.querySelector("[data-motion]")!.getAttribute("data-motion")).toBe(
      "frames",
    );
    expect(animate).toHaveBeenCalledTimes(1);
    unmount(still.component);
    unmount(moving.component);
  });

  it("shows an imported picture, and the note glyph with a notice when it can't be read", async () => {
    HTMLImageElement.prototype.decode = () => Promise.resolve();
    URL.createObjectURL = () => "blob:picture";
    URL.revokeObjectURL = () => {};
    const good = "b".repeat(64);
    fakeHost({
      icon_asset: (args) => {
        if ((args as { id: string }).id !== good) throw new HostFailure("图标素材不存在");
        return new ArrayBuffer(8);
      },
    });
    const onerror = vi.fn();
    const target = document.createElement("div");
    const shown = mount(IslandIcon, { target, props: { icon: { kind: "asset", value: good } } });
    await vi.waitFor(() =>
      expect(target.querySelector("img")?.getAttribute("src")).toBe("blob:picture"),
    );
    const broken = document.createElement("div");
    const missing = mount(IslandIcon, {
      target: broken,
      props: { icon: { kind: "asset", value: "c".repeat(64) }, onerror },
    });
    await vi.waitFor(() =>
      expect(onerror).toHaveBeenCalledWith(expect.stringContaining("默认便笺图标")),
    );
    expect(broken.querySelector(".glyph")!.getAttribute("data-glyph")).toBe("note");
    unmount(shown);
    unmount(missing);
  });

  it("reports an unreadable library entry and draws the note glyph", async () => {
    fakeHost({});
    const onerror = vi.fn();
    const target = document.createElement("div");
    const component = mount(IslandIcon, {
      target,
      props: { icon: { kind: "library", value: "a".repeat(64) }, onerror },
    });
    await vi.waitFor(() => expect(onerror).toHaveBeenCalledWith("图标无法读取，请重新选择。"));
    await tick();
    expect(target.querySelector(".glyph")).not.toBeNull();
    unmount(component);
  });

  it("keeps drawing its icon while the library changes, and only a library icon refetches", async () => {
    HTMLImageElement.prototype.decode = () => Promise.resolve();
    URL.createObjectURL = () => "blob:picture";
    URL.revokeObjectURL = () => {};
    const stored = entry({
      assetId: null,
      emoji: "🐱",
      columns: 1,
      delays: [100],
      poster: 0,
    });
    let answer: Promise<unknown> = Promise.resolve(stored);
    const host = fakeHost({
      icon_library_get: () => answer,
      icon_asset: () => new ArrayBuffer(8),
    });
    const library = document.createElement("div");
    const picture = document.createElement("div");
    const shown = mount(IslandIcon, {
      target: library,
      props: { icon: { kind: "library", value: stored.id } },
    });
    const other = mount(IslandIcon, {
      target: picture,
      props: { icon: { kind: "asset", value: "b".repeat(64) } },
    });
    await vi.waitFor(() => expect(library.querySelector(".emoji")?.textContent).toBe("🐱"));
    await vi.waitFor(() => expect(picture.querySelector("img")).not.toBeNull());
    const pending = deferred<unknown>();
    answer = pending.promise;
    host.emit("icon-library-changed", null);
    await tick();
    expect(host.named("icon_library_get")).toHaveLength(2);
    expect(library.querySelector(".emoji")?.textContent).toBe("🐱");
    pending.resolve({ ...stored, emoji: "🐶", revision: 2 });
    await vi.waitFor(() => expect(library.querySelector(".emoji")?.textContent).toBe("🐶"));
    // The picture icon neither fetched again nor blinked.
    expect(host.named("icon_asset")).toHaveLength(1);
    expect(picture.querySelector("img")).not.toBeNull();
    unmount(shown);
    unmount(other);
  });
});

describe("library art", () => {
  const running: { playbackRate: number; cancel: () => void }[] = [];
  beforeEach(() => {
    running.length = 0;
    HTMLElement.prototype.animate = vi.fn(() => {
      const animation = { playbackRate: 1, cancel: () => {} };
      running.push(animation);
      return animation;
    }) as never;
    HTMLImageElement.prototype.decode = () => Promise.resolve();
    URL.createObjectURL = () => "blob:sheet";
    URL.revokeObjectURL = () => {};
    fakeHost({ icon_asset: () => new ArrayBuffer(8) });
  });

  async function art(change: Partial<LibraryEntry>, speed = 1) {
    const target = document.createElement("div");
    const component = mount(LibraryArt, { target, props: { entry: entry(change), speed } });
    await vi.waitFor(() => expect(target.querySelector(".sheet, .single")).not.toBeNull());
    return { target, component };
  }

  it("tints through a mask, keeps its colours without a tint, and rests on the still frame", async () => {
    const tinted = await art({ tint: "#ff8800" });
    const sheet = tinted.target.querySelector<HTMLElement>(".sheet")!;
    expect(sheet.style.maskImage).toContain("blob:sheet");
    expect(sheet.style.backgroundColor).toBe("rgb(255, 136, 0)");
    expect(sheet.style.transform).toBe("translate(-12.5%, 0%)");
    const plain = await art({ tint: null });
    expect(plain.target.querySelector<HTMLElement>(".sheet")!.style.backgroundImage).toContain(
      "blob:sheet",
    );
    const still = await art({ tint: "#ff8800", delays: [100], columns: 1, poster: 0, x: 0.25 });
    const single = still.target.querySelector<HTMLElement>(".single")!;
    expect(single.tagName).toBe("SPAN");
    expect(single.style.maskImage).toContain("blob:sheet");
    expect(single.parentElement!.style.transform).toBe("translate(25%, 0%) scale(1)");
    unmount(tinted.component);
    unmount(plain.component);
    unmount(still.component);
  });

  it("tints a still picture too, placed and contained in the box", async () => {
    const still = await art({ delays: [100], columns: 1, poster: 0, tint: "auto", scale: 2 });
    const single = still.target.querySelector<HTMLElement>(".single.mono")!;
    expect(single.style.maskImage).toContain("blob:sheet");
    expect(single.style.backgroundColor).toBe("currentcolor");
    expect(still.target.querySelector<HTMLElement>(".place")!.style.transform).toContain(
      "scale(2)",
    );
    unmount(still.component);
  });

  it("reads as moving only once its sheet has loaded", async () => {
    const sheet = deferred<ArrayBuffer>();
    fakeHost({ icon_asset: () => sheet.promise });
    const target = document.createElement("div");
    const component = mount(LibraryArt, { target, props: { entry: entry({}) } });
    const marker = () => target.querySelector("[data-motion]")!.getAttribute("data-motion");
    await tick();
    expect(marker()).toBe("none");
    sheet.resolve(new ArrayBuffer(8));
    await vi.waitFor(() => expect(marker()).toBe("frames"));
    unmount(component);
  });

  it("plays at the given speed, and a single frame never plays", async () => {
    const fast = await art({}, 2);
    await vi.waitFor(() => expect(running.at(-1)?.playbackRate).toBe(2));
    const count = running.length;
    const single = await art({ delays: [100], columns: 1, poster: 0 });
    expect(single.target.querySelector(".single")).not.toBeNull();
    expect(running.length).toBe(count);
    unmount(fast.component);
    unmount(single.component);
  });
});
