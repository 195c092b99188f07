import { afterEach, describe, expect, it, vi } from "vitest";
import { deferred, fakeHost, HostFailure } from "../bridge/test-host";
import { collectionDocument } from "./collect";
import { onRetyped, pageForSave, typedImage, type ColourReader } from "./convert";
import { fileModule, importImages, pastedFiles } from "./files";
import { doc, p } from "./testing/editor";

afterEach(() => vi.unstubAllGlobals());
const image = (name: string, bytes = 10, type = "image/png") =>
  new File([new Uint8Array(bytes)], name, { type });
const ASSET = "b".repeat(64);

describe("image import", () => {
  it("checks the count and sizes before importing anything", async () => {
    const host = fakeHost({ image_import: () => ({ assetId: ASSET, width: 4000, height: 3000 }) });
    const five = [1, 2, 3, 4, 5].map((n) => image(`${n}.png`));
    await expect(importImages(five, () => true)).rejects.toThrow("每次请选择 1–4 张图片");
    await expect(importImages([image("e.png", 0)], () => true)).rejects.toThrow(
      "每张图片须在 8 MiB 以内",
    );
    await expect(fileModule.importFiles([], () => true)).rejects.toThrow("每次请选择 1–4 张图片");
    expect(host.named("image_import")).toHaveLength(0);
    const nodes = await importImages([image("a.png")], () => true);
    expect(nodes[0]!.attrs).toEqual({
      assetId: ASSET,
      src: null,
      alt: "a.png",
      width: 288,
      height: 216,
    });
  });

  it("runs one import at a time and stops when no longer wanted", async () => {
    const answer = deferred<unknown>();
    fakeHost({ image_import: () => answer.promise });
    let alive = true;
    const first = importImages([image("a.png"), image("b.png")], () => alive);
    await expect(importImages([image("c.png")], () => true)).rejects.toThrow(
      "正在导入图片，请稍后再试",
    );
    alive = false;
    answer.resolve({ assetId: ASSET, width: 100, height: 50 });
    await expect(first).rejects.toThrow("已取消导入");
    await expect(
      fileModule.importFiles([image("x.gif", 5, "image/gif")], () => true),
    ).rejects.toThrow("未取得原文件，请从文件管理器重新拖入或使用文件选择器");
  });

  it("keeps one card per file reference", () => {
    const card = (ref: string) => ({ type: "file", attrs: { refId: ref } });
    const page = doc(p("x"), card("r1"));
    const nodes = [card("r1"), card("r2"), p("y"), card("r2"), card("r1")];
    const out = fileModule.uniqueFiles(page, nodes);
    expect(out.accepted).toEqual([card("r2"), p("y")]);
    expect(out.duplicates).toEqual(["r1", "r2"]);
  });

  it("asks the host for a paste the web view handed over blank", () => {
    const transfer = (types: string[], data: Record<string, string>, files: File[] = []) =>
      ({
        types,
        items: files.map((file) => ({ kind: "file", getAsFile: () => file })),
        getData: (type: string) => data[type] ?? "",
      }) as unknown as DataTransfer;
    const png = image("a.png");
    expect(pastedFiles(transfer(["Files"], {}, [png]))).toEqual([png]);
    // A screenshot: no types, no text.
    expect(pastedFiles(transfer([], {}))).toEqual([]);
    // Plain text arrives with empty types but readable data: a normal paste.
    expect(pastedFiles(transfer([], { "text/plain": "hi" }))).toBeNull();
    expect(pastedFiles(transfer(["text/html"], { "text/html": "<b>x</b>" }))).toBeNull();
    // A browser's image copy: its picture comes from the host; words beside it keep the HTML.
    const copied = '<meta charset="utf-8"><img src="https://example.com/cat.png" alt="cat">';
    expect(pastedFiles(transfer(["text/html"], { "text/html": copied }))).toEqual([]);
    const worded = `<p>a cat ${copied}</p>`;
    expect(pastedFiles(transfer(["text/html"], { "text/html": worded }))).toBeNull();
  });
});

describe("collection document", () => {
  it("prefers images, then HTML with content, then plain text", () => {
    const images = collectionDocument({
      images: [{ assetId: ASSET, width: 100, height: 50 }],
      html: "<p>x</p>",
      text: "x",
    });
    expect(images.content![0]!.attrs).toMatchObject({ alt: "收集图片", width: 100, height: 50 });
    const html = collectionDocument({ images: [], html: "<h4>t</h4><p>b</p>", text: "t b" });
    expect(html.content!.map((n) => n.type)).toEqual(["heading", "paragraph"]);
    const text = collectionDocument({ images: [], html: "<img src='a.png'>", text: "a\n\nb" });
    expect(text.content!.map((n) => n.content?.[0]?.text ?? "")).toEqual(["a", "", "b"]);
    expect(text.content!.every((n) => typeof n.attrs?.["blockId"] === "string")).toBe(true);
    expect(() => collectionDocument({ images: [], html: "<img src='a.png'>", text: " " })).toThrow(
      "剪贴板没有可收集的文字、图片",
    );
  });
});

describe("save conversion", () => {
  const read: ColourReader = (c) =>
    c === "rgb(168, 199, 250)"
      ? [168, 199, 250, 255]
      : c === "rgba(0, 0, 0, 0.5)"
        ? [0, 0, 0, 128]
        : null;
  const coloured = (color: string) => ({
    type: "text",
    text: "c",
    marks: [{ type: "textStyle", attrs: { color } }, { type: "bold" }],
  });

  it("stores colours as hexadecimal and drops those that follow the text colour", async () => {
    const page = {
      pageId: "p",
      document: doc({
        type: "paragraph",
        content: [
          coloured("rgb(168, 199, 250)"),
          coloured("rgba(0, 0, 0, 0.5)"),
          coloured("currentColor"),
          coloured("#ABCDEF"),
        ],
      }),
    };
    const out = await pageForSave(page, read);
    const marks = out.document.content![0]!.content!.map((n) => n.marks);
    expect(marks).toEqual([
      [{ type: "textStyle", attrs: { color: "#a8c7fa" } }, { type: "bold" }],
      [{ type: "textStyle", attrs: { color: "#00000080" } }, { type: "bold" }],
      [{ type: "bold" }],
      [{ type: "textStyle", attrs: { color: "#ABCDEF" } }, { type: "bold" }],
    ]);
    expect(page.document.content![0]!.content![0]!.marks![0]!.attrs!["color"]).toBe(
      "rgb(168, 199, 250)",
    );
  });

  it("imports a local image once for saves that overlap", async () => {
    const bytes = deferred<Response>();
    const local = new URL("/pic.png", location.href).href;
    const host = fakeHost({ storage_import: () => ASSET });
    const hostFetch = globalThis.fetch;
    vi.stubGlobal("fetch", (url: string, init?: RequestInit) =>
      url === local ? bytes.promise : hostFetch(url, init!),
    );
    const page = { pageId: "p", document: doc({ type: "image", attrs: { src: "/pic.png" } }) };
    const saves = [pageForSave(page), pageForSave(page)];
    bytes.resolve(new Response(new Uint8Array([1, 2, 3])));
    const [one, two] = await Promise.all(saves);
    expect(one!.document.content![0]!.attrs).toEqual({ assetId: ASSET });
    expect(two!.document.content![0]!.attrs).toEqual({ assetId: ASSET });
    expect(host.named("storage_import")).toHaveLength(1);
  });

  // Typed Markdown images: what the store can import becomes an asset, anything else goes back
  // to the text typed for it, and the page saves either way.
  const typed = (src: string, alt = "a cat") => ({
    pageId: "p",
    document: doc({ type: "image", attrs: { src, alt, title: null, blockId: "im" } }, p("after")),
  });
  const PNG_DATA = "data:image/png;base64,AQID";
  it.each([
    ["a web address", "https://example.com/cat.png", null],
    ["a missing file", "pictures/cat.png", null],
    ["a file that is no picture", "notes.txt", null],
    ["an empty data address", "data:image/png;base64,", null],
    ["a data picture", PNG_DATA, [1, 2, 3]],
  ])("%s", async (_, src, sent) => {
    const host = fakeHost({
      storage_import: (body) => {
        if (new Uint8Array(body as ArrayBuffer).length !== 3)
          throw new HostFailure("图片数据无法解码");
        return ASSET;
      },
    });
    const hostFetch = globalThis.fetch;
    const fetched: string[] = [];
    vi.stubGlobal("fetch", (url: string, init?: RequestInit) => {
      if (url.startsWith("ipc:")) return hostFetch(url, init!);
      fetched.push(url);
      const found = url.endsWith("/notes.txt");
      return Promise.resolve(
        new Response(found ? "plain words" : "", { status: found ? 200 : 404 }),
      );
    });
    const told: string[] = [];
    const stop = onRetyped((address, text) => told.push(`${address} ${text}`));
    const out = await pageForSave(typed(src));
    stop();
    expect(out.document.content![1]).toEqual(p("after"));
    if (sent) {
      expect(out.document.content![0]).toEqual({
        type: "image",
        attrs: { alt: "a cat", title: null, blockId: "im", assetId: ASSET },
      });
      expect([...new Uint8Array(host.named("storage_import")[0]!.body)]).toEqual(sent);
      expect(told).toEqual([]);
    } else {
      expect(out.document.content![0]).toEqual(p(`![a cat](${src})`, "im"));
      expect(told).toEqual([`${src} ![a cat](${src})`]);
    }
    expect(fetched.some((url) => url.startsWith("https:") || url.startsWith("data:"))).toBe(false);
  });

  it("fails a save whose import may succeed later, and tries again on the next", async () => {
    let busy = true;
    fakeHost({
      storage_import: () => {
        if (busy) throw new HostFailure("正在处理另一张图片，请稍后再试");
        return ASSET;
      },
    });
    const page = typed("data:image/png;base64,BAUG");
    await expect(pageForSave(page)).rejects.toThrow("正在处理另一张图片，请稍后再试");
    busy = false;
    const out = await pageForSave(page);
    expect(out.document.content![0]!.attrs!["assetId"]).toBe(ASSET);
    expect(typedImage({ src: "a.png", alt: "", title: "t" })).toBe('![](a.png "t")');
  });
});
