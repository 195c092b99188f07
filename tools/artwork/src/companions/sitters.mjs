// Ink companions built on the sitting cat's silhouette: in a box, with headphones, with a
// star and at a laptop. Each table gives one pose per stored image; the play order repeats them.
import { n } from "../../lib/svg.mjs";
import { catBody, catHead } from "../rig/cat.mjs";
import { ellipseD, layer, shape } from "../rig/figure.mjs";
import { cuts, inkFigure } from "./ink.mjs";

const INK = { fur: "#000" };
const cat = (p) => [catBody(p, INK), catHead(p, INK, "mask")];

// 纸箱小猫: closed box with a tail out of the top, flaps lift, ears, eyes, head and paws,
// a look around, then sinking back until only the tail shows again.
const BOX = [
  { rise: 0, flap: 0, tail: 1 },
  { rise: 0, flap: 0.5, tail: 0.6 },
  { rise: 0.3, flap: 1 },
  { rise: 0.65, flap: 1 },
  { rise: 1, flap: 1 },
  { rise: 1, flap: 1, tilt: 12, look: 1 },
  { rise: 0.6, flap: 1, look: -1 },
  { rise: 0.25, flap: 0.6, tail: 0.5 },
];
export function boxCat(image) {
  const b = BOX[image];
  const head = catHead(
    { headY: 40 - 52 * b.rise, tilt: b.tilt ?? 0, look: b.look ?? 0, earL: b.rise < 0.4 ? 10 : 0 },
    INK,
    "mask",
  );
  const flaps = [-1, 1].map((s) => {
    const hinge = 64 + s * 38;
    const a = (b.flap * 125 * Math.PI) / 180;
    const tip = [hinge - s * 26 * Math.cos(a), 80 - 26 * Math.sin(a)];
    return shape(`M${hinge} 80L${n(tip[0])} ${n(tip[1])}`, "#000", { w: 7 });
  });
  const box = layer([shape("M26 80h76v40H26z", "#000", { round: 4 }), ...flaps]);
  const tail = b.tail
    ? [
        layer([
          shape(
            `M84 84Q${n(96 + 4 * b.tail)} 70 ${n(92 + 8 * b.tail)} ${n(78 - 26 * b.tail)}`,
            "#000",
            { w: 9 },
          ),
        ]),
      ]
    : [];
  return inkFigure([...tail, ...(b.rise > 0 ? [head] : []), box], { rx: 42 });
}

// 听歌小猫: nodding under big headphones while a note rises beside it.
const TILTS = [-8, -3, 4, 9, 1, -5, -9, -4];
export function musicCat(image) {
  const tilt = TILTS[image];
  const p = { tilt, headY: -Math.abs(tilt) * 0.3, happy: true, tail: tilt * 2.5 };
  const [body, head] = cat(p);
  const phones = layer(
    [
      shape("M32 60 Q30 25 64 26 Q98 25 96 60", "#000", { w: 7 }),
      shape(ellipseD(31, 62, 9, 13), "#000"),
      shape(ellipseD(97, 62, 9, 13), "#000"),
    ],
    [],
    { transform: head.transform, gap: 2.5 },
  );
  const u = image / 8;
  const s = Math.sin(Math.PI * u) + 0.15;
  const x = 108 - 4 * u;
  const y = 48 - 28 * u;
  const note = layer([
    shape(ellipseD(x - 4 * s, y, 5 * s, 4 * s), "#000"),
    shape(`M${n(x)} ${n(y)}V${n(y - 16 * s)}l${n(7 * s)} ${n(4 * s)}`, "#000", { w: 3.5 * s }),
  ]);
  return inkFigure([body, head, phones, note]);
}

// 追星小猫: looks up at a star, reaches, catches it, hugs it, tosses it up again.
const STAR = [
  { star: [108, 18], look: 1, reach: 0 },
  { star: [108, 22], reach: 0.5, look: 1 },
  { star: [110, 32], reach: 1 },
  { star: [108, 42], reach: 0.9, happy: true },
  { star: [104, 70], reach: 0.4, happy: true },
  { star: [64, 100], happy: true, hug: true },
  { star: [106, 50], reach: 0.8 },
  { star: [108, 22], reach: 0, look: 1 },
];
const starD = (cx, cy, r) => {
  const pts = Array.from({ length: 10 }, (_, i) => {
    const a = ((i * 36 - 90) * Math.PI) / 180;
    const rr = i % 2 ? r * 0.48 : r;
    return `${n(cx + rr * Math.cos(a))} ${n(cy + rr * Math.sin(a))}`;
  });
  return `M${pts.join("L")}Z`;
};
export function starCat(image) {
  const s = STAR[image];
  const p = {
    lookY: s.hug ? 0.3 : -1,
    look: s.look ?? 0.6,
    happy: s.happy,
    tilt: s.hug ? -6 : 5,
    tail: s.hug ? -10 : 12,
    blink: 0,
  };
  const [body, head] = cat(p);
  const hand = [90 + 18 * s.reach, 100 - 44 * s.reach];
  const arm = layer([
    shape(`M84 98L${n(hand[0])} ${n(hand[1])}`, "#000", { w: 13 }),
    shape(ellipseD(hand[0], hand[1], 8, 8), "#000"),
  ]);
  const star = layer([shape(starD(s.star[0], s.star[1], s.hug ? 20 : 13), "#000", { round: 4 })]);
  const hug = layer([
    shape(ellipseD(48, 100, 8, 7), "#000"),
    shape(ellipseD(80, 100, 8, 7), "#000"),
  ]);
  if (s.hug) body.details.push(...cuts(starD(64, 100, 17)));
  return inkFigure(s.hug ? [body, head, hug] : [body, head, ...(s.reach > 0 ? [arm] : []), star]);
}

// 打字小猫: sitting beside an open laptop, paws drumming on its keys, eyes on the screen;
// then a stretch and a pleased look before the next burst.
const KEYS = [
  { l: 0, r: 0 },
  { l: 1, r: 0 },
  { l: 0.3, r: 0.3 },
  { l: 0, r: 1 },
  { l: 0.3, r: 0.3 },
  { l: 0, r: 0, up: 1 },
  { l: 0, r: 0, happy: true },
  { l: 0, r: 0, blink: 1 },
];
export function workCat(image) {
  const k = KEYS[image];
  const place = "translate(-20 0) translate(64 120) scale(0.82) translate(-64 -120)";
  const p = {
    place,
    look: 1,
    lookY: 0.5,
    happy: k.happy,
    blink: k.blink ?? 0,
    headY: -5 * (k.up ?? 0),
    tilt: 4 + (k.l - k.r) * 3,
    noPaws: true,
    tail: -20,
  };
  const [body, head] = cat(p);
  const laptop = layer([
    shape("M70 117h50", "#000", { w: 7 }),
    shape("M118 117L108 66", "#000", { w: 7 }),
  ]);
  const paws = [
    [k.l, 0],
    [k.r, 12],
  ].map(([lift, dx]) => {
    const hx = 78 + dx;
    const hy = 109 - 10 * lift;
    return layer([
      shape(`M${66 + dx / 3} 102L${n(hx)} ${n(hy)}`, "#000", { w: 9 }),
      shape(ellipseD(hx, hy, 7.5, 6.5), "#000"),
    ]);
  });
  return inkFigure([body, head, laptop, paws[0], paws[1]], { rx: 48 });
}
