import { describe, expect, inject, it } from "vitest";
import { checkAnswer, mismatch } from "./shapes";

const shapes = inject("resultShapes");
const ASSET = "a".repeat(64);
const input = (node: unknown) => ({ nodes: [node], files: [] });

describe("declared results", () => {
  it("describes every command the bridge declares", () => {
    expect(Object.keys(shapes.results)).toContain("storage_import");
    expect(Object.keys(shapes.results).length).toBeGreaterThan(100);
  });

  it.each([
    ["storage_import", ASSET, null],
    ["storage_import", { assetId: ASSET }, "the answer: object, not string"],
    ["image_import", { assetId: ASSET, width: 1, height: 2 }, null],
    ["image_import", { assetId: ASSET, width: 1 }, "height: missing"],
    ["note_link_create", null, null],
    ["note_link_create", 1, "the answer: number, not null"],
    ["storage_thumbnail", new ArrayBuffer(1), null],
    ["storage_thumbnail", "png", "the answer: string, not bytes"],
    ["files_choose", null, null],
    [
      "link_status",
      { enabled: true, configurationError: null },
      "configurationError: null, not boolean",
    ],
    // A document is a record that holds itself.
    ["files_paste", input({ type: "paragraph", content: [{ type: "text", text: "x" }] }), null],
    [
      "files_paste",
      input({ type: "paragraph", content: [{ type: "text", text: 1 }] }),
      "nodes[0].content[0].text: number, not string",
    ],
    ["preview_region", [1, 2, 3], "the answer: 3 items, not 4"],
    ["preview_region", null, null],
  ])("%s answering %j", (command, answer, miss) => {
    expect(mismatch(answer, shapes.results[command]!, shapes)).toBe(miss);
  });

  it("names the command whose answer is wrong", () => {
    expect(() => checkAnswer("storage_import", { assetId: ASSET }, shapes)).toThrow(
      "storage_import answered what its declared result refuses: the answer: object, not string",
    );
  });
});
