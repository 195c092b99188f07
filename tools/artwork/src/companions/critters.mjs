// Ink companions that are not cats: a bouncing dumpling, a dancing flame, a pecking chick and
// a flapping penguin. Images 0 to 7 play in order, so pose u = image / 8 runs once round.
import { blobPath, cwave, n, wave } from "../../lib/svg.mjs";
import { ellipseD, layer, shape } from "../rig/figure.mjs";
import { cutLines, cuts, inkFigure } from "./ink.mjs";

const eyes = (cx, cy, gap, rx = 5, ry = 6.5) =>
  cuts(ellipseD(cx - gap, cy, rx, ry), ellipseD(cx + gap, cy, rx, ry));
const happyEyes = (cx, cy, gap) =>
  cutLines(4.5, `M${cx - gap - 5} ${cy + 2}q5 -6 10 0`, `M${cx + gap - 5} ${cy + 2}q5 -6 10 0`);

// 小团子: crouch, spring, hang at the top, fall, land with a squash, settle.
const HOPS = [
  [0, 1.2, 0.8],
  [-8, 0.88, 1.14],
  [-22, 0.96, 1.05],
  [-28, 1, 1],
  [-22, 0.97, 1.04],
  [-9, 0.9, 1.1],
  [0, 1.22, 0.78],
  [0, 1.06, 0.94],
];
export function blob(image) {
  const [y, sx, sy] = HOPS[image];
  const tr = `translate(0 ${y}) translate(64 120) scale(${sx} ${sy}) translate(-64 -120)`;
  const body = blobPath([
    [64, 62],
    [92, 72],
    [102, 98],
    [92, 118],
    [64, 121],
    [36, 118],
    [26, 98],
    [36, 72],
  ]);
  const squashed = sy < 0.9;
  const face = [
    ...(squashed ? happyEyes(64, 92, 14) : eyes(64, 92, 14, 5, 6.5)),
    ...cutLines(3.5, "M59 104q5 4 10 0"),
  ];
  const sprout = shape("M64 64 Q62 52 70 46", "#000", { w: 5 });
  const leaf = shape("M70 46 Q80 40 84 48 Q76 54 70 46Z", "#000", { round: 2 });
  return inkFigure([layer([shape(body, "#000"), sprout, leaf], face, { transform: tr })], {
    rx: 40 + y * 0.6,
  });
}

// 小火苗: leans into a little dance while its tips flicker on their own beat.
export function flame(image) {
  const u = image / 8;
  const lean = 8 * wave(u);
  const f = (k, a) => a * wave(u, k, 0.2 * k);
  const outer = blobPath([
    [64 + lean * 2, 14 + f(2, 4)],
    [76 + lean, 42],
    [90 + lean * 0.3, 52 + f(3, 4)],
    [98, 80],
    [90, 108],
    [64, 121],
    [38, 108],
    [30, 80],
    [38 + lean * 0.3, 56 - f(3, 4)],
    [52 + lean, 40],
  ]);
  const blink = image === 5;
  const face = [
    ...(blink ? happyEyes(64 + lean * 0.3, 86, 11) : eyes(64 + lean * 0.3, 86, 11, 4.5, 6)),
    ...cuts(ellipseD(64 + lean * 0.3, 100, 4, 3 + 1.5 * Math.abs(cwave(u, 2)))),
  ];
  return inkFigure([layer([shape(outer, "#000", { round: 3 })], face)], { rx: 32 });
}

// 小鸡: a round chick in profile; tips forward from the hips to peck twice, then sits up
// and chirps. One ball of a body with the head rising out of it, so it reads as a chick.
const PECK = [0, 0.6, 1, 0.45, 0.95, 0.35, 0, -0.35];
export function chick(image) {
  const d = PECK[image];
  const lean = d > 0 ? 30 * d : 12 * d;
  const hop = d < 0 ? 5 * d : 0;
  const tr = `translate(-5 ${n(hop)}) rotate(${n(lean)} 60 112)`;
  const open = image === 7;
  const beak = open ? "M90 56 L106 49 L99 58 L105 66 L90 62Z" : "M90 55 L106 59 L90 64Z";
  const fluff = "M70 38 Q66 26 74 22 M74 39 Q76 28 86 27 M66 40 Q58 32 60 24";
  const body = layer(
    [
      shape(ellipseD(60, 88, 31, 27), "#000"),
      shape(ellipseD(76, 58, 19, 18), "#000"),
      shape("M32 82 L21 76 L25 91Z", "#000", { round: 5 }),
      shape(fluff, "#000", { w: 5 }),
      shape(beak, "#000", { round: 3 }),
    ],
    [...cuts(ellipseD(82, 54, 3.6, 4.4)), ...cutLines(4, "M40 86 Q54 80 66 92 Q56 102 44 96")],
    { transform: tr },
  );
  const legs = layer([
    shape("M49 110 v10 M65 110 v10 M44 121 h10 M60 121 h10", "#000", {
      w: 4.5,
    }),
  ]);
  return inkFigure([legs, body], { rx: 34 });
}

// 小企鹅: flippers beat up and down with a small hop, belly and face left as a pale patch.
export function penguin(image) {
  const u = image / 8;
  const flap = 34 * wave(u, 2);
  const y = -6 * Math.abs(wave(u));
  const tr = `translate(0 ${n(y)})`;
  const body = blobPath([
    [64, 18],
    [88, 30],
    [96, 66],
    [92, 102],
    [64, 116],
    [36, 102],
    [32, 66],
    [40, 30],
  ]);
  const belly = blobPath([
    [64, 44],
    [80, 56],
    [84, 86],
    [76, 106],
    [64, 110],
    [52, 106],
    [44, 86],
    [48, 56],
  ]);
  const mask = "M46 42 Q54 34 64 44 Q74 34 82 42 Q86 56 64 60 Q42 56 46 42Z";
  const flippers = [-1, 1].map((s) =>
    shape(ellipseD(64 + s * 34, 80, 7, 20), "#000", {
      transform: `rotate(${n(s * (30 + flap))} ${64 + s * 28} 62)`,
    }),
  );
  const feet = layer([
    shape(ellipseD(50, 119, 11, 4.5), "#000"),
    shape(ellipseD(78, 119, 11, 4.5), "#000"),
  ]);
  const face = layer(
    [
      shape(ellipseD(55, 48, 3.2, 4), "#000"),
      shape(ellipseD(73, 48, 3.2, 4), "#000"),
      shape("M58 54 L70 54 L64 61Z", "#000", { round: 2 }),
    ],
    [],
    { transform: tr, gap: 0.01 },
  );
  return inkFigure(
    [feet, layer([...flippers, shape(body, "#000")], cuts(belly, mask), { transform: tr }), face],
    { rx: 36 },
  );
}
