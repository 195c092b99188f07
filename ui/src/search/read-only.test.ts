import { flushSync, mount, unmount } from "svelte";
import { afterEach, describe, expect, it } from "vitest";
import { fakeHost, HostFailure } from "../bridge/test-host";
import type { JsonNode } from "../editor/json";
import { headingLevel, listStart, markStyle } from "./read-only";
import ReadOnly from "./ReadOnly.svelte";

const doc = (...content: JsonNode[]): JsonNode => ({ type: "doc", content });
const text = (value: string, marks: JsonNode["marks"] = []): JsonNode => ({
  type: "text",
  text: value,
  marks,
});
const until = async (check: () => boolean) => {
  const deadline = Date.now() + 2000;
  while (!check() && Date.now() < deadline) await new Promise((r) => setTimeout(r, 5));
  flushSync();
};

let component: ReturnType<typeof mount> | null = null;
afterEach(() => {
  if (component) unmount(component);
  component = null;
  document.body.innerHTML = "";
});

describe("read-only renderer", () => {
  it("reads heading levels and list starts like the editor stores them", () => {
    const cases: Array<[unknown, number]> = [
      [9, 6],
      [undefined, 2],
      ["3", 3],
      [0, 2],
      ["x", 2],
      [-1, 1],
    ];
    for (const [level, expected] of cases) {
      expect(headingLevel({ type: "heading", attrs: { level } }), String(level)).toBe(expected);
    }
    expect(listStart({ type: "orderedList", attrs: { start: 0 } })).toBe(1);
    expect(listStart({ type: "orderedList", attrs: { start: 4 } })).toBe(4);
  });

  it("maps highlight colours to theme inks whatever their case", () => {
    const style = markStyle([
      { type: "bold" },
      { type: "underline" },
      { type: "strike" },
      { type: "textStyle", attrs: { color: "#A8C7FA" } },
    ]);
    expect(style).toEqual({
      fontWeight: "600",
      fontStyle: "normal",
      textDecoration: "underline line-through",
      color: "var(--ink-blue, #2861a8)",
    });
    expect(markStyle(undefined).textDecoration).toBe("none");
  });

  it("draws the document's nodes and the states of its note links", async () => {
    fakeHost({
      note_link_metadata: () => [
        { pageId: "gone", title: "Old", state: "deleted", revision: 3 },
        { pageId: "kept", title: "  ", state: "archived", revision: 1 },
      ],
    });
    component = mount(ReadOnly, {
      target: document.body,
      props: {
        document: doc(
          { type: "heading", attrs: { level: 9 }, content: [text("Plan")] },
          { type: "taskList", content: [{ type: "taskItem", attrs: { checked: true } }] },
          { type: "noteLink", attrs: { targetPageId: "gone" } },
          { type: "noteLink", attrs: { targetPageId: "kept" } },
          { type: "noteLink", attrs: { targetPageId: "never" } },
          { type: "image", attrs: {} },
        ),
      },
    });
    const article = document.querySelector("article")!;
    expect(article.getAttribute("aria-label")).toBe("只读内容");
    expect(article.querySelector("h6")?.textContent).toBe("Plan");
    expect(article.querySelector(".check")?.getAttribute("aria-label")).toBe("已完成");
    await until(() => !article.textContent!.includes("正在读取…"));
    const lines = [...article.querySelectorAll(".note-link-line")].map((l) =>
      l.textContent!.trim(),
    );
    expect(lines).toEqual(["便笺已删除", "无标题", "链接已失效"]);
    // An image without its asset id draws nothing of its own.
    expect(article.querySelector(".asset")).toBeNull();
  });

  it("offers to read the links again when their titles could not be fetched", async () => {
    let fail = true;
    fakeHost({
      note_link_metadata: () => {
        if (fail) throw new HostFailure("读取失败");
        return [{ pageId: "p", title: "Back", state: "daily", revision: 1 }];
      },
    });
    component = mount(ReadOnly, {
      target: document.body,
      props: { document: doc({ type: "noteLink", attrs: { targetPageId: "p" } }) },
    });
    await until(() => document.querySelector(".link-retry") !== null);
    const retry = document.querySelector<HTMLButtonElement>(".link-retry")!;
    expect(retry.textContent).toBe("重新读取便笺");
    fail = false;
    retry.click();
    await until(() => document.querySelector(".note-link-line")?.textContent?.trim() === "Back");
    expect(document.querySelector(".note-link-line")?.textContent?.trim()).toBe("Back");
  });
});
