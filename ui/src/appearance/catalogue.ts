// The island icon catalogue: the 36 static glyphs and the animated companions, in display
// order, with the resources the front end draws them from.
export interface Glyph {
  id: string;
  name: string;
}

const GLYPH_NAMES =
  "note 便笺,book 阅读,bookmark 书签,briefcase 工作,code 代码,laptop 电脑,bulb 灵感,pen 书写," +
  "palette 创作,camera 摄影,headphones 音乐,coffee 咖啡,utensils 用餐,home 家,gift 礼物," +
  "heart 爱心,star 星星,moon 月亮,cloud 云朵,leaf 叶子,flower 花朵,plant 绿植,mountain 山野," +
  "globe 世界,bike 骑行,cat 猫咪,dog 小狗,rabbit 兔子,paw 爪印,flame 火苗,bolt 闪电," +
  "gamepad 游戏,ghost 幽灵,rocket 启程,shield 守护,flag 目标";

export const glyphs: readonly Glyph[] = GLYPH_NAMES.split(",").map((pair) => {
  const [id = "", name = ""] = pair.split(" ");
  return { id, name };
});

export const glyphUrl = (id: string) =>
  `/assets/symbols/${glyphs.some((g) => g.id === id) ? id : "note"}.svg`;

export interface Companion {
  id: string;
  name: string;
  group: string;
  duration: number;
  render: "mask" | "color";
  outlined: boolean;
  // One sheet of `frames` cells in a row, or one image per frame.
  sheet: string | null;
  images: string[];
}

const STUDIO = "手绘小伙伴";
const INK = "墨迹系列";
const ANIMALS = "动物系列";

type Row = [id: string, name: string, duration: number, render?: "color" | "outlined"];
const studio: Row[] = [
  ["studio-cat", "好奇黑猫", 1.8],
  ["studio-sleep", "晚安小猫", 2.8],
  ["studio-tabby", "伸懒腰橘猫", 2, "color"],
  ["studio-music", "蓝耳机小猫", 1.44, "color"],
  ["studio-book", "读书小猫", 2.4, "color"],
  ["studio-flame", "暖暖火苗", 0.96, "color"],
  ["studio-chick", "绒绒小鸡", 1.44, "color"],
  ["studio-penguin", "摇摆企鹅", 1.32, "color"],
  ["studio-star", "抱星小猫", 1.8, "outlined"],
  ["studio-ghost", "幽灵抱猫", 2.16, "color"],
  ["studio-bag", "探袋小猫", 2.4, "outlined"],
  ["studio-paw", "举爪小猫", 1.44],
  ["studio-lavender", "小幽灵", 1.8, "color"],
  ["studio-siamese", "探头暹罗", 2.4, "color"],
];

const range = (n: number) => Array.from({ length: n }, (_, i) => i);
const ink: [string, string, number, number[]][] = [
  ["ink-cat", "墨墨跑跑", 0.84, [0, 1, 2, 3, 5, 6, 4, 7]],
  ["box-cat", "纸箱小猫", 3.2, [0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 7, 7, 7, 0, 0]],
  ["music-cat", "听歌小猫", 2.1, [0, 0, 1, 1, 2, 3, 2, 4, 4, 5, 6, 6, 7, 7]],
  ["star-cat", "追星小猫", 3.2, [0, 0, 0, 1, 2, 3, 3, 3, 4, 5, 5, 6, 7, 7, 7, 0]],
  ["work-cat", "打字小猫", 1.8, [0, 1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7]],
  ["blob", "小团子", 1.6, range(8)],
  ["flame", "小火苗", 1.2, range(8)],
  ["chick", "小鸡", 1.2, range(8)],
  ["penguin", "小企鹅", 1.4, range(8)],
];
const animals: [string, string, number, number][] = [
  ["cat", "跑动小猫", 0.55, 5],
  ["parrot", "小鹦鹉", 0.85, 10],
  ["horse", "小马", 0.6, 5],
];

export const SHEET_FRAMES = 48;

export const companions: readonly Companion[] = [
  ...studio.map(([id, name, duration, render]) => ({
    id,
    name,
    group: STUDIO,
    duration,
    render: render ? ("color" as const) : ("mask" as const),
    outlined: render === "outlined",
    sheet: `/assets/studio/${id}.png`,
    images: [],
  })),
  ...ink.map(([id, name, duration, order]) => ({
    id,
    name,
    group: INK,
    duration,
    render: "mask" as const,
    outlined: false,
    sheet: null,
    images: order.map((n) => `/assets/companions/${id}/${id}_${n}.png`),
  })),
  ...animals.map(([id, name, duration, frames]) => ({
    id,
    name,
    group: ANIMALS,
    duration,
    render: "mask" as const,
    outlined: false,
    sheet: null,
    images: range(frames).map((n) => `/assets/animals/${id}/${id}_${n}.png`),
  })),
];

export const companion = (id: string): Companion =>
  companions.find((c) => c.id === id) ?? companions.find((c) => c.id === "cat")!;

export const frameCount = (c: Companion) => (c.sheet ? SHEET_FRAMES : c.images.length);
