import { describe, expect, it } from "vitest";
import { fixture, mixedSample, sampleImage, standardDocuments } from "./sample";

describe("sample fixture", () => {
  it("yields twenty fixed-load documents", () => {
    const documents = standardDocuments();
    expect(documents).toHaveLength(20);
    const first = documents[0]?.content ?? [];
    expect(first.filter((block) => block.type === "paragraph")).toHaveLength(197);
    const images = first.filter((block) => block.type === "image");
    expect(images.map((image) => ("attrs" in image ? image.attrs : null))).toEqual([
      { src: expect.stringContaining("landscape"), alt: "landscape", width: 288 },
      { src: expect.stringContaining("portrait"), alt: "portrait", width: 288 },
      { src: expect.stringContaining("detail"), alt: "detail", width: 288 },
    ]);
    expect(documents[19]?.content).toEqual([
      { type: "paragraph", content: [{ type: "text", text: "页面 20" }] },
    ]);
    expect(fixture.standard.pages[4]?.title).toBe("固定负载 5");
  });

  it("numbers the long list", () => {
    const list = fixture.pages.find((page) => page.id === "long-list");
    expect(list?.blocks).toHaveLength(200);
    expect(list?.blocks[199]).toEqual({
      type: "paragraph",
      content: [
        { type: "text", text: "第 200 项 · A quiet thought 200，标点、English 与中文混排。" },
      ],
    });
  });

  it("returns a new mixed document on every call", () => {
    const first = mixedSample();
    first.content.length = 0;
    const second = mixedSample();
    expect(second.content).toHaveLength(12);
    expect(second.content[3]).toEqual({ type: "image", attrs: { ...sampleImage } });
    expect(second.content[2]).toMatchObject({
      type: "taskList",
      content: [{ attrs: { checked: false } }, { attrs: { checked: true } }],
    });
  });
});
