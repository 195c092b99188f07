// Running animals for the smallest slot: side silhouettes on a 128 grid rendered at 32 px,
// so every line is at least two pixels thick. Frame i is pose u = i / frames of one stride.
import { blobPath, cwave, n, wave } from "../lib/svg.mjs";
import { compose, ellipseD, layer, shape } from "./rig/figure.mjs";
import { leg, runningCat } from "./rig/side.mjs";

const solid = (shapes) => compose([layer(shapes)], { mode: "mask", id: "a" });

function cat(u) {
  const c = runningCat(u);
  return solid(c.shapes.map((s) => (s.w ? { ...s, w: s.w + 3 } : s)));
}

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
  const front = [0, 0.1].map((k) =>
    leg(88, y + 6, 24, 22, 44 * cwave(u - k) - 6, -40 * Math.max(0, wave(u - k)), 8),
  );
  const hind = [0.05, 0.15].map((k) =>
    leg(40, y + 6, 24, 24, -42 * cwave(u - k) + 6, 38 * Math.max(0, -wave(u - k)) - 8, 9),
  );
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

function parrot(u) {
  const beat = cwave(u);
  const y = 60 + 6 * beat;
  const body = blobPath([
    [46, y + 6],
    [62, y - 8],
    [84, y - 10],
    [94, y + 2],
    [82, y + 14],
    [60, y + 16],
  ]);
  const head = ellipseD(92, y - 8, 13, 12);
  const beak = `M102 ${n(y - 14)}Q114 ${n(y - 14)} 112 ${n(y)}Q108 ${n(y - 6)} 102 ${n(y - 2)}Z`;
  const tail = `M50 ${n(y + 4)}L18 ${n(y + 18)}L22 ${n(y + 26)}L26 ${n(y + 24)}L52 ${n(y + 14)}Z`;
  const crest = `M86 ${n(y - 18)}Q84 ${n(y - 30)} 94 ${n(y - 30)}Q90 ${n(y - 24)} 96 ${n(y - 19)}Z`;
  const tipY = y + 2 - 50 * beat;
  const tipX = 56 - 8 * beat;
  const mid = (y + tipY) / 2;
  const wing =
    `M82 ${n(y - 4)}Q${n(tipX + 30)} ${n(mid)} ${n(tipX)} ${n(tipY)}Q${n(tipX - 14)}` +
    ` ${n(mid)} 52 ${n(y + 4)}Z`;
  const feet = `M70 ${n(y + 14)}l-6 8 M78 ${n(y + 13)}l-6 8`;
  return solid([
    shape(tail, "#000", { round: 4 }),
    shape(feet, "#000", { w: 5 }),
    shape(body, "#000"),
    shape(head, "#000"),
    shape(beak, "#000", { round: 2 }),
    shape(crest, "#000", { round: 2 }),
    shape(wing, "#000", { round: 4 }),
  ]);
}

export const animals = { cat, parrot, horse };
