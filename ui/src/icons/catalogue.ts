// The built-in island icons: 36 single-colour glyphs, drawn inline, and 26 animated companions,
// with their frames, timing and resources under ./assets/ (drawn by the build). Unknown ids fall
// back to `note` and `cat`.
export interface Glyph {
  id: string;
  name: string;
}

export interface Animated {
  id: string;
  name: string;
  group: string;
  duration: number; // one loop, seconds
  frames: number;
  render: "mask" | "color";
  sheet: string | null; // one row of `frames` cells
  images: string[]; // one image per frame, when there is no sheet
  outlined: boolean;
}

const GLYPH_LIST = [
  "note 便笺,book 阅读,bookmark 书签,briefcase 工作,code 代码,laptop 电脑,bulb 灵感,pen 书写",
  "palette 创作,camera 摄影,headphones 音乐,coffee 咖啡,utensils 用餐,home 家,gift 礼物",
  "heart 爱心,star 星星,moon 月亮,cloud 云朵,leaf 叶子,flower 花朵,plant 绿植,mountain 山野",
  "globe 世界,bike 骑行,cat 猫咪,dog 小狗,rabbit 兔子,paw 爪印,flame 火苗,bolt 闪电",
  "gamepad 游戏,ghost 幽灵,rocket 启程,shield 守护,flag 目标",
].join(",");

export const GLYPHS: Glyph[] = GLYPH_LIST.split(",").map((pair) => {
  const [id, name] = pair.split(" ") as [string, string];
  return { id, name };
});

const STUDIO_GROUP = "手绘小伙伴";
const INK_GROUP = "墨迹系列";
const ANIMAL_GROUP = "动物系列";

function studio(
  id: string,
  name: string,
  duration: number,
  render: "mask" | "color",
  outlined = false,
): Animated {
  const sheet = `./assets/studio/${id}.png`;
  return {
    id,
    name,
    group: STUDIO_GROUP,
    duration,
    frames: 48,
    render,
    sheet,
    images: [],
    outlined,
  };
}

function ink(id: string, name: string, duration: number, order: number[]): Animated {
  const images = order.map((n) => `./assets/companions/${id}/${id}_${n}.png`);
  const frames = order.length;
  return {
    id,
    name,
    group: INK_GROUP,
    duration,
    frames,
    render: "mask",
    sheet: null,
    images,
    outlined: false,
  };
}

function animal(id: string, name: string, duration: number, frames: number): Animated {
  const images = Array.from({ length: frames }, (_, n) => `./assets/animals/${id}/${id}_${n}.png`);
  return {
    id,
    name,
    group: ANIMAL_GROUP,
    duration,
    frames,
    render: "mask",
    sheet: null,
    images,
    outlined: false,
  };
}

const range = (k: number) => Array.from({ length: k }, (_, i) => i);

export const ANIMATED: Animated[] = [
  studio("studio-cat", "好奇黑猫", 1.8, "mask"),
  studio("studio-sleep", "晚安小猫", 2.8, "mask"),
  studio("studio-tabby", "伸懒腰橘猫", 2, "color"),
  studio("studio-music", "蓝耳机小猫", 1.44, "color"),
  studio("studio-book", "读书小猫", 2.4, "color"),
  studio("studio-flame", "暖暖火苗", 0.96, "color"),
  studio("studio-chick", "绒绒小鸡", 1.44, "color"),
  studio("studio-penguin", "摇摆企鹅", 1.32, "color"),
  studio("studio-star", "抱星小猫", 1.8, "color", true),
  studio("studio-ghost", "幽灵抱猫", 2.16, "color"),
  studio("studio-bag", "探袋小猫", 2.4, "color", true),
  studio("studio-paw", "举爪小猫", 1.44, "mask"),
  studio("studio-lavender", "小幽灵", 1.8, "color"),
  studio("studio-siamese", "探头暹罗", 2.4, "color"),
  ink("ink-cat", "墨墨跑跑", 0.84, [0, 1, 2, 3, 5, 6, 4, 7]),
  ink("box-cat", "纸箱小猫", 3.2, [0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 7, 7, 7, 0, 0]),
  ink("music-cat", "听歌小猫", 2.1, [0, 0, 1, 1, 2, 3, 2, 4, 4, 5, 6, 6, 7, 7]),
  ink("star-cat", "追星小猫", 3.2, [0, 0, 0, 1, 2, 3, 3, 3, 4, 5, 5, 6, 7, 7, 7, 0]),
  ink("work-cat", "打字小猫", 1.8, [0, 1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7]),
  ink("blob", "小团子", 1.6, range(8)),
  ink("flame", "小火苗", 1.2, range(8)),
  ink("chick", "小鸡", 1.2, range(8)),
  ink("penguin", "小企鹅", 1.4, range(8)),
  animal("cat", "跑动小猫", 0.55, 5),
  animal("parrot", "小鹦鹉", 0.85, 10),
  animal("horse", "小马", 0.6, 5),
];

export function animatedRecord(id: string): Animated {
  return ANIMATED.find((a) => a.id === id) ?? ANIMATED.find((a) => a.id === "cat")!;
}

// Every resource the catalogue loads, for checking that each decodes; the glyphs are drawn inline.
export function cataloguePaths(): string[] {
  const paths: string[] = [];
  for (const a of ANIMATED) paths.push(...(a.sheet ? [a.sheet] : a.images));
  return [...new Set(paths)];
}
