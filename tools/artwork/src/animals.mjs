// Running animals for the smallest slot: side silhouettes on a 128 grid rendered at 32 px,
// so every line is at least two pixels thick. Frame i is pose u = i / frames of one stride.
import { blobPath, cwave, n, path, wave } from "../lib/svg.mjs";
import { compose, detail, ellipseD, layer, shape } from "./rig/figure.mjs";
import { leg, runningCat, stride } from "./rig/side.mjs";

const notch = { fill: "none", stroke: "#000", "stroke-width": 3.5, "stroke-linecap": "round" };
const solid = (shapes) => compose([layer(shapes)], { mode: "mask", id: "a" });

function cat(u) {
  const c = runningCat(u);
  return solid(c.shapes.map((s) => (s.w ? { ...s, w: s.w + 3 } : s)));
}

// The horse's gallop, keyed like the cat's: its legs stay straighter and fold less.
const HORSE_FRONT = [
  [42, 4],
  [8, 2],
  [-20, -42],
  [30, -62],
];
const HORSE_HIND = [
  [-42, -4],
  [10, -58],
  [24, -18],
  [-12, 4],
];

function horse(u) {
  const s = cwave(u);
  const y = 60 - 5 * s;
  const torso = blobPath([
    [30, y - 2],
    [46, y - 14],
    [76, y - 14],
    [94, y - 10],
    [98, y + 4],
    [84, y + 14],
    [54, y + 14],
    [34, y + 10],
  ]);
  const hy = y - 30 + 3 * wave(u);
  const neck = `M84 ${n(y - 4)}L${n(100)} ${n(hy + 6)}`;
  const head =
    `M${n(94)} ${n(hy)}Q${n(102)} ${n(hy - 8)} ${n(110)} ${n(hy - 2)}L${n(122)} ${n(hy + 12)}` +
    `Q${n(121)} ${n(hy + 19)} ${n(114)} ${n(hy + 17)}` +
    `L${n(98)} ${n(hy + 12)}Z`;
  const ear = `M${n(100)} ${n(hy - 2)}L${n(101)} ${n(hy - 13)}L${n(106)} ${n(hy - 4)}Z`;
  const mane = `M${n(96)} ${n(hy + 2)}Q${n(84)} ${n(y - 20)} ${n(80)} ${n(y - 10)}`;
  const tail =
    `M32 ${n(y - 4)}Q${n(16)} ${n(y - 6 - 4 * s)} ${n(8)}` + ` ${n(y + 16 + 4 * wave(u, 1, 0.25))}`;
  const front = [0, 0.08].map((k) => leg(88, y + 6, 24, 22, ...stride(HORSE_FRONT, u - k), 8));
  const hind = [0.03, 0.11].map((k) => leg(40, y + 6, 24, 24, ...stride(HORSE_HIND, u - k), 9));
  return solid([
    ...hind,
    ...front,
    shape(tail, "#000", { w: 10 }),
    shape(torso, "#000"),
    shape(neck, "#000", { w: 20 }),
    shape(head, "#000", { round: 4 }),
    shape(ear, "#000", { round: 3 }),
    shape(mane, "#000", { w: 9 }),
  ]);
}

// A parrot in flight, read by its big hooked beak, round head and long two-feather tail.
// The wing beats once per loop; the body lifts on the down-stroke and sinks on the up-stroke.
function parrot(u) {
  const beat = cwave(u);
  const y = 62 - 5 * wave(u);
  const body = blobPath([
    [40, y + 8],
    [54, y - 4],
    [74, y - 8],
    [88, y - 2],
    [90, y + 8],
    [74, y + 16],
    [52, y + 16],
  ]);
  const head = ellipseD(92, y - 8, 17, 16);
  const beak =
    `M102 ${n(y - 21)}Q123 ${n(y - 23)} 122 ${n(y + 4)}Q117 ${n(y - 3)} 106` +
    ` ${n(y + 1)}Q102 ${n(y - 9)} 102 ${n(y - 21)}Z`;
  const crest = `M82 ${n(y - 18)}Q76 ${n(y - 34)} 87 ${n(y - 36)}Q87 ${n(y - 28)} 93 ${n(y - 23)}Z`;
  const sway = 3 * wave(u, 1, 0.2);
  const tail =
    `M46 ${n(y + 4)}L14 ${n(y + 11 + sway)}L16 ${n(y + 18 + sway)}L48 ${n(y + 12)}Z` +
    `M46 ${n(y + 9)}L19 ${n(y + 22 + sway)}L23 ${n(y + 28 + sway)}L50 ${n(y + 16)}Z`;
  // The wing's tip sweeps from high above the back (beat 1) to well below the belly (-1).
  const tipX = 52 - 10 * Math.abs(beat);
  const tipY = y + 2 - 44 * beat;
  const wing =
    `M82 ${n(y - 4)}Q${n(tipX + 26)} ${n((y + tipY) / 2 - 4 * beat)} ${n(tipX)} ${n(tipY)}` +
    `Q${n(tipX + 4)} ${n((y + tipY) / 2 + 6 * beat)} 56 ${n(y + 6)}Z`;
  const feet = `M68 ${n(y + 15)}l-8 7 M76 ${n(y + 14)}l-8 7`;
  const shapes = [
    shape(tail, "#000", { round: 3 }),
    shape(feet, "#000", { w: 5 }),
    shape(body, "#000"),
    shape(head, "#000"),
    shape(beak, "#000", { round: 2 }),
    shape(crest, "#000", { round: 2 }),
    shape(wing, "#000", { round: 4 }),
  ];
  // An eye, and a notch where the beak meets the face, are cut so both show at 24 px.
  const marks = [
    detail("", path(ellipseD(94, y - 12, 3.6, 4), { fill: "#000" })),
    detail("", path(`M101 ${n(y - 20)}Q99 ${n(y - 8)} 105 ${n(y + 1)}`, notch)),
  ];
  // Drawn a size up, so that the body keeps its weight in the 24 px slot.
  const grow = "translate(-6 0) translate(64 64) scale(1.14) translate(-64 -64)";
  return compose([layer(shapes, marks, { transform: grow })], { mode: "mask", id: "a" });
}

export const animals = { cat, parrot, horse };
