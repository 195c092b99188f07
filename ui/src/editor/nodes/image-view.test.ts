import { afterEach, describe, expect, it, vi } from "vitest";
import { deferred, fakeHost, HostFailure } from "../../bridge/test-host";
import { doc, p, testEditor } from "../testing/editor";
import { IMAGE_PREVIEW_MESSAGE, stalePreviews } from "./image-view";

const ASSET = "ab".repeat(32);
const cleanups: (() => void)[] = [];
afterEach(() => {
  cleanups.splice(0).forEach((undo) => undo());
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

function imageEditor(width: number) {
  URL.createObjectURL = () => "blob:rendition";
  URL.revokeObjectURL = () => {};
  const image = { type: "image", attrs: { assetId: ASSET, width, height: width / 2 } };
  const editor = testEditor(doc(p("x"), image));
  cleanups.push(() => editor.destroy());
  const img = editor.view.dom.querySelector<HTMLImageElement>(".note-image img")!;
  const messages: string[] = [];
  editor.view.dom.addEventListener(IMAGE_PREVIEW_MESSAGE, (event) =>
    messages.push(String((event as CustomEvent).detail)),
  );
  return { editor, img, messages };
}

const settled = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("stored images", () => {
  it("a preview asked for while the rendition loads leaves the rendition to arrive", async () => {
    const rendition = deferred<ArrayBuffer>();
    const host = fakeHost({
      storage_thumbnail: () => rendition.promise,
      preview_open: () => null,
    });
    const { img } = imageEditor(300);
    expect(img.dataset["loading"]).toBe("true");
    img.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter" }));
    await vi.waitFor(() => expect(host.named("preview_open")).toHaveLength(1));
    rendition.resolve(new ArrayBuffer(4));
    await vi.waitFor(() => expect(img.getAttribute("src")).toBe("blob:rendition"));
    expect(img.dataset["loading"]).toBeUndefined();
  });

  it("a failed preview speaks only while it is the latest and the page was not switched", async () => {
    const failing = () => {
      throw new HostFailure("no preview");
    };
    fakeHost({ storage_thumbnail: () => new ArrayBuffer(4), preview_open: failing });
    const { img, messages } = imageEditor(300);
    img.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter" }));
    await vi.waitFor(() => expect(messages).toEqual(["", "无法打开图片预览，请重试"]));
    img.dispatchEvent(new KeyboardEvent("keydown", { key: " " }));
    stalePreviews();
    await settled();
    await settled();
    expect(messages).toEqual(["", "无法打开图片预览，请重试", ""]);
  });

  it("a new pixel ratio or window size asks for the covering tier once changes settle", async () => {
    vi.useFakeTimers();
    const host = fakeHost({ storage_thumbnail: () => new ArrayBuffer(4) });
    vi.stubGlobal("devicePixelRatio", 1);
    const { img } = imageEditor(700);
    const tiers = () =>
      host.named("storage_thumbnail").map((c) => (c.args as { pixelWidth: number }).pixelWidth);
    await vi.waitFor(() => expect(img.getAttribute("src")).toBe("blob:rendition"));
    expect(tiers()).toEqual([1024]);
    vi.stubGlobal("devicePixelRatio", 2);
    window.dispatchEvent(new Event("resize"));
    vi.advanceTimersByTime(100);
    window.dispatchEvent(new Event("resize"));
    vi.advanceTimersByTime(119);
    expect(tiers()).toEqual([1024]);
    vi.advanceTimersByTime(1);
    expect(tiers()).toEqual([1024, 2048]);
    await vi.waitFor(() => expect(img.dataset["loading"]).toBeUndefined());
    vi.stubGlobal("devicePixelRatio", 1);
    window.dispatchEvent(new Event("resize"));
    vi.advanceTimersByTime(120);
    expect(tiers()).toEqual([1024, 2048]);
  });

  it("a press on the resize handle that moves nothing leaves the size alone", () => {
    fakeHost({ storage_thumbnail: () => new ArrayBuffer(4) });
    const { editor } = imageEditor(300);
    const before = editor.state.doc;
    const handle = editor.view.dom.querySelector(".note-image-handle")!;
    handle.dispatchEvent(new MouseEvent("pointerdown", { button: 0, bubbles: true }));
    window.dispatchEvent(new MouseEvent("pointerup", { button: 0 }));
    expect(editor.state.doc.eq(before)).toBe(true);
  });
});
