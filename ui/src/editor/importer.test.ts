import { afterEach, describe, expect, it, vi } from "vitest";
import { fakeHost, HostFailure } from "../bridge/test-host";
import type { FileInput } from "../bridge/commands";
import { IMPORT_FAILED, NOTHING_PASTED, PageImporter } from "./importer";
import type { JsonNode } from "./json";

afterEach(() => vi.unstubAllGlobals());

const target = { pageId: "p1", position: 1, end: 1 };
const picture: FileInput = {
  nodes: [{ type: "image", attrs: { assetId: "a".repeat(64), src: null, alt: "粘贴图片" } }],
  files: [],
};

function importer() {
  const inserted: JsonNode[][] = [];
  const page = new PageImporter(
    (_, nodes) => inserted.push(nodes),
    () => () => {},
    () => {},
  );
  return { page, inserted };
}

describe("pasting pictures and files", () => {
  it("inserts what the host read from the clipboard", async () => {
    fakeHost({ files_paste: () => picture });
    const { page, inserted } = importer();
    await page.paste([], target);
    expect(inserted).toEqual([picture.nodes]);
    expect(page.status).toBe("");
  });

  it("says why nothing was inserted, never nothing", async () => {
    const cases: [string, () => unknown, string][] = [
      ["no picture on the clipboard", () => null, NOTHING_PASTED],
      [
        "a picture that doesn't decode",
        () => new HostFailure("无法识别图片格式"),
        "无法识别图片格式",
      ],
    ];
    for (const [what, answer, message] of cases) {
      fakeHost({
        files_paste: () => {
          const value = answer();
          if (value instanceof HostFailure) throw value;
          return value;
        },
      });
      const { page, inserted } = importer();
      await page.paste([], target);
      expect(inserted, what).toEqual([]);
      expect(page.status, what).toBe(IMPORT_FAILED + message);
    }
  });
});
