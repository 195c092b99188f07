import { describe, expect, it } from "vitest";
import { moveChange, nodeText } from "./organization";
import { plainTextDocument } from "./plain-text";

describe("plain text to document", () => {
  it("makes one paragraph per line, empty lines without content", () => {
    expect(plainTextDocument("a\r\n\r\nb").content).toEqual([
      { type: "paragraph", content: [{ type: "text", text: "a" }] },
      { type: "paragraph", content: [] },
      { type: "paragraph", content: [{ type: "text", text: "b" }] },
    ]);
    expect(plainTextDocument("x\ry\nz").content).toHaveLength(3);
    expect(plainTextDocument("")).toEqual({
      type: "doc",
      content: [{ type: "paragraph", content: [] }],
    });
  });
});

describe("organization helpers", () => {
  it("joins every text node with a blank", () => {
    const paragraph = {
      type: "paragraph",
      content: [
        { type: "text", text: "a", marks: [{ type: "bold" }] },
        { type: "text", text: "b" },
      ],
    };
    expect(nodeText(paragraph)).toBe("a b");
    expect(nodeText({ content: [paragraph, { content: [] }, { text: "c" }] })).toBe("a b c");
  });

  it("builds a move with a fresh blank page id", () => {
    const page = { pageId: "p1", revision: 4 };
    const first = moveChange(page, "deleted", "restore");
    expect(first).toMatchObject({
      kind: "move",
      id: "p1",
      revision: 4,
      from: "deleted",
      to: "restore",
    });
    expect(first.blank).toMatch(
      /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/,
    );
    expect(moveChange(page, "daily", "archived").blank).not.toBe(first.blank);
  });
});
