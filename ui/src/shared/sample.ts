// The sample fixture: acceptance pages, the fixed-load pages, and the documents that lab and
// prototype runs open. Every export builds fresh objects, so callers may change what they get.

// The three calibration pictures, served with the other pictures of the bundle.
type SampleAsset = "landscape" | "portrait" | "detail";

function assetPath(asset: SampleAsset): string {
  return `/assets/sample/${asset}.png`;
}

type Text = { type: "text"; text: string };
type Block =
  | { type: "paragraph"; content: Text[] }
  | { type: "taskList"; items: { text: string; checked: boolean }[] }
  | { type: "image"; assetId: SampleAsset; width?: number };
interface FixturePage {
  id: string;
  title: string;
  blocks: Block[];
}

const paragraph = (text: string): Block => ({
  type: "paragraph",
  content: [{ type: "text", text }],
});
const numbered = (n: number) =>
  paragraph(`第 ${n} 项 · A quiet thought ${n}，标点、English 与中文混排。`);
const range = (count: number) => Array.from({ length: count }, (_, i) => i + 1);

function standardPages(): FixturePage[] {
  const first: FixturePage = {
    id: "standard-1",
    title: "固定负载 1",
    blocks: [
      ...range(197).map(numbered),
      { type: "image", assetId: "landscape" },
      { type: "image", assetId: "portrait" },
      { type: "image", assetId: "detail" },
    ],
  };
  const rest = range(20)
    .slice(1)
    .map((n) => ({
      id: `standard-${n}`,
      title: `固定负载 ${n}`,
      blocks: [paragraph(`页面 ${n}`)],
    }));
  return [first, ...rest];
}

export const fixture = {
  fixtureVersion: 1,
  note: "Acceptance fixture envelope; not a final editor/storage schema.",
  pages: [
    { id: "empty", title: "", blocks: [] },
    {
      id: "long-title",
      title:
        "这是一个用于验证截断与可访问名称的很长标题 · A long title that must never displace controls",
      blocks: [paragraph("标题为空时不回退正文；长标题不推挤操作按钮。")],
    },
    {
      id: "mixed",
      title: "日常片段 · Daily notes",
      blocks: [
        paragraph("今天 09:30 / 复查 Windows 11，保留中文、English 与标点。"),
        {
          type: "taskList",
          items: [
            { text: "确认输入不等待保存", checked: true },
            { text: "待办仍留在原位", checked: false },
          ],
        },
        { type: "image", assetId: "landscape", width: 320 },
        { type: "image", assetId: "portrait", width: 160 },
      ],
    },
    { id: "long-list", title: "长列表 · 200 blocks", blocks: range(200).map(numbered) },
  ] satisfies FixturePage[],
  standard: { currentPageId: "standard-1", pages: standardPages() },
} as const;

export interface ImageAttributes {
  src: string;
  alt: string;
  width: number;
  height?: number;
}

export const sampleImage: Readonly<ImageAttributes> = Object.freeze({
  src: assetPath("landscape"),
  alt: "横向校准图",
  width: 288,
  height: 162,
});

type Mark = { type: string; attrs?: Record<string, unknown> };
const text = (value: string, ...marks: Mark[]) =>
  marks.length ? { type: "text", text: value, marks } : { type: "text", text: value };
const para = (...content: object[]) => ({ type: "paragraph", content });
const item = (type: string, value: string, attrs?: object) => ({
  type,
  ...(attrs ? { attrs } : {}),
  content: [para(text(value))],
});

export function mixedSample() {
  return {
    type: "doc",
    content: [
      para(text("今天，先记下一件小事。")),
      para(
        text("清晰", { type: "bold" }),
        text(" · "),
        text("从容", { type: "italic" }),
        text(" · "),
        text("专注", { type: "underline" }),
        text(" · "),
        text("已完成", { type: "strike" }),
        text(" · "),
        text("一点灵感", { type: "textStyle", attrs: { color: "#a8c7fa" } }),
      ),
      {
        type: "taskList",
        content: [
          item("taskItem", "读完这一章，记下一句话", { checked: false }),
          item("taskItem", "给桌面留一点空间", { checked: true }),
        ],
      },
      { type: "image", attrs: { ...sampleImage } },
      { type: "heading", attrs: { level: 2 }, content: [text("片刻记录")] },
      para(text("A little room for your thoughts. 中英混排，共用一份文档。")),
      { type: "bulletList", content: [item("listItem", "收集想法"), item("listItem", "整理线索")] },
      {
        type: "orderedList",
        content: [item("listItem", "选一件最重要的事"), item("listItem", "从这里开始")],
      },
      { type: "horizontalRule" },
      {
        type: "image",
        attrs: { src: assetPath("portrait"), alt: "纵向校准图", width: 144, height: 256 },
      },
      para(text("在空白行输入 /，试试另一种内容。")),
      { type: "paragraph", content: [] },
    ],
  };
}

// The fixed-load pages in order, as documents: an image takes the asset's address, its id as
// the alternative text and the width 288, whatever width the fixture gives.
export function standardDocuments() {
  return fixture.standard.pages.map((page) => ({
    type: "doc",
    content: page.blocks.map((block) =>
      block.type === "image"
        ? {
            type: "image",
            attrs: { src: assetPath(block.assetId), alt: block.assetId, width: 288 },
          }
        : structuredClone(block),
    ),
  }));
}
