// The island icon catalogue: ids, frame counts and the resource paths the front end loads.
// The build writes exactly these paths under its output folder and the check decodes them.

export const GLYPHS = [
  "note",
  "book",
  "bookmark",
  "briefcase",
  "code",
  "laptop",
  "bulb",
  "pen",
  "palette",
  "camera",
  "headphones",
  "coffee",
  "utensils",
  "home",
  "gift",
  "heart",
  "star",
  "moon",
  "cloud",
  "leaf",
  "flower",
  "plant",
  "mountain",
  "globe",
  "bike",
  "cat",
  "dog",
  "rabbit",
  "paw",
  "flame",
  "bolt",
  "gamepad",
  "ghost",
  "rocket",
  "shield",
  "flag",
];

// Sheets: 48 frames of 128 x 128 in one row. `outlined` ones get a contrast outline on the page.
export const STUDIO = [
  { id: "studio-cat", duration: 1.8, render: "mask" },
  { id: "studio-sleep", duration: 2.8, render: "mask" },
  { id: "studio-tabby", duration: 2, render: "color" },
  { id: "studio-music", duration: 1.44, render: "color" },
  { id: "studio-book", duration: 2.4, render: "color" },
  { id: "studio-flame", duration: 0.96, render: "color" },
  { id: "studio-chick", duration: 1.44, render: "color" },
  { id: "studio-penguin", duration: 1.32, render: "color" },
  { id: "studio-star", duration: 1.8, render: "color", outlined: true },
  { id: "studio-ghost", duration: 2.16, render: "color" },
  { id: "studio-bag", duration: 2.4, render: "color", outlined: true },
  { id: "studio-paw", duration: 1.44, render: "mask" },
  { id: "studio-lavender", duration: 1.8, render: "color" },
  { id: "studio-siamese", duration: 2.4, render: "color" },
];
export const SHEET_FRAMES = 48;
export const CELL = 128;

const range = (k) => Array.from({ length: k }, (_, i) => i);

// Companions: eight 128 x 128 silhouettes each, played in `order` (an image may repeat).
export const COMPANIONS = [
  { id: "ink-cat", duration: 0.84, order: [0, 1, 2, 3, 5, 6, 4, 7] },
  { id: "box-cat", duration: 3.2, order: [0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 7, 7, 7, 0, 0] },
  { id: "music-cat", duration: 2.1, order: [0, 0, 1, 1, 2, 3, 2, 4, 4, 5, 6, 6, 7, 7] },
  { id: "star-cat", duration: 3.2, order: [0, 0, 0, 1, 2, 3, 3, 3, 4, 5, 5, 6, 7, 7, 7, 0] },
  { id: "work-cat", duration: 1.8, order: [0, 1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7] },
  { id: "blob", duration: 1.6, order: range(8) },
  { id: "flame", duration: 1.2, order: range(8) },
  { id: "chick", duration: 1.2, order: range(8) },
  { id: "penguin", duration: 1.4, order: range(8) },
];
export const COMPANION_IMAGES = 8;

// Running animals: 32 x 32 silhouettes played in image order.
export const ANIMALS = [
  { id: "cat", duration: 0.55, frames: 5 },
  { id: "parrot", duration: 0.85, frames: 10 },
  { id: "horse", duration: 0.6, frames: 5 },
];
export const ANIMAL_SIZE = 32;

export const MARK_SIZES = [16, 24, 32, 48, 64, 128, 256, 512];

export const SAMPLES = [
  { id: "landscape", width: 960, height: 540 },
  { id: "portrait", width: 540, height: 960 },
  { id: "detail", width: 1920, height: 1080 },
];

/** Every file the front end loads, with what it must decode to. Paths are relative. */
export function catalogueFiles() {
  const files = [];
  for (const id of GLYPHS)
    files.push({ path: `symbols/${id}.svg`, kind: "svg", width: 24, height: 24 });
  for (const s of STUDIO) {
    files.push({
      path: `studio/${s.id}.png`,
      kind: "png",
      width: CELL * SHEET_FRAMES,
      height: CELL,
    });
  }
  for (const c of COMPANIONS) {
    for (const i of range(COMPANION_IMAGES)) {
      files.push({
        path: `companions/${c.id}/${c.id}_${i}.png`,
        kind: "png",
        width: CELL,
        height: CELL,
      });
    }
  }
  for (const a of ANIMALS) {
    for (const i of range(a.frames)) {
      files.push({
        path: `animals/${a.id}/${a.id}_${i}.png`,
        kind: "png",
        width: ANIMAL_SIZE,
        height: ANIMAL_SIZE,
      });
    }
  }
  return files;
}

/** The application's own pictures: the mark at every desktop size and the sample images. */
export function otherFiles() {
  const files = [
    { path: "mark/pellora-mark.svg", kind: "svg", width: 128, height: 128 },
    { path: "mark/pellora-mark.png", kind: "png", width: 128, height: 128 },
  ];
  for (const s of MARK_SIZES) {
    files.push({ path: `icons/${s}x${s}/pellora.png`, kind: "png", width: s, height: s });
  }
  for (const s of SAMPLES) files.push({ path: `sample/${s.id}.png`, kind: "png", ...s });
  return files.map(({ id, ...f }) => f);
}
