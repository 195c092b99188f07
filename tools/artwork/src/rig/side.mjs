// Side views for running: a cat in a gallop posed by the phase u in [0, 1), and the leg
// helper the other runners share. Silhouette shapes on a 128 grid, nose to the right.
import { blobPath, cwave, n, wave } from "../../lib/svg.mjs";
import { ellipseD, shape } from "./figure.mjs";

const rad = (d) => (d * Math.PI) / 180;

/** A two-part leg from (x, y): thigh turned a1 degrees from straight down, shin a2 more. */
export function leg(x, y, l1, l2, a1, a2, w) {
  const kx = x + l1 * Math.sin(rad(a1));
  const ky = y + l1 * Math.cos(rad(a1));
  const fx = kx + l2 * Math.sin(rad(a1 + a2));
  const fy = ky + l2 * Math.cos(rad(a1 + a2));
  return shape(`M${n(x)} ${n(y)}L${n(kx)} ${n(ky)}L${n(fx)} ${n(fy)}`, "#000", { w });
}

// Gallop key poses at u = 0, 0.25, 0.5 and 0.75 as [thigh, shin] angles: stretched out in
// flight, front feet planted, gathered with the feet apart under the belly, hind feet pushing.
// A swinging leg folds (shin turned back), so the legs never bunch into one blot at 24 px.
const FRONT = [
  [55, 5],
  [12, 4],
  [-22, -50],
  [38, -58],
];
const HIND = [
  [-55, -5],
  [12, -72],
  [30, -22],
  [-16, 6],
];

/** The pose of a leg at phase u, eased between the key poses around the loop. */
export function stride(keys, u) {
  const x = (((u % 1) + 1) % 1) * keys.length;
  const i = Math.floor(x);
  const f = x - i;
  const e = f * f * (3 - 2 * f);
  const [a, b] = [keys[i], keys[(i + 1) % keys.length]];
  return [a[0] + (b[0] - a[0]) * e, a[1] + (b[1] - a[1]) * e];
}

/** Galloping cat: s = 1 stretched out in flight, s = -1 gathered with the feet under it. */
export function runningCat(u) {
  const s = cwave(u);
  const y = 70 - 5 * s;
  const st = 1 + 0.07 * s;
  const X = (x) => 64 + (x - 64) * st;
  const torso = blobPath([
    [X(30), y + 2],
    [X(44), y - 12],
    [X(66), y - 14],
    [X(88), y - 12],
    [X(97), y + 2],
    [X(84), y + 13],
    [X(60), y + 14],
    [X(36), y + 13],
  ]);
  const hx = X(98) + 2;
  const hy = y - 12 + 2 * wave(u, 2);
  const head = blobPath([
    [hx - 14, hy - 4],
    [hx - 4, hy - 13],
    [hx + 8, hy - 10],
    [hx + 16, hy + 2],
    [hx + 10, hy + 10],
    [hx - 4, hy + 11],
    [hx - 13, hy + 6],
  ]);
  const ears =
    `M${n(hx - 9)} ${n(hy - 8)}L${n(hx - 10)} ${n(hy - 24)}L${n(hx + 1)} ${n(hy - 12)}Z` +
    `M${n(hx + 2)} ${n(hy - 11)}L${n(hx + 7)} ${n(hy - 26)}L${n(hx + 12)} ${n(hy - 7)}Z`;
  const tx = X(30);
  const tail =
    `M${n(tx + 4)} ${n(y)}Q${n(tx - 14)} ${n(y - 4 - 6 * s)} ${n(tx - 20)}` +
    ` ${n(y - 22 + 6 * wave(u, 1, 0.25))}`;
  const front = [0, 0.07].map((k) => {
    const [a1, a2] = stride(FRONT, u - k);
    return leg(X(84), y + 4, 17, 16, a1, a2, 8.5);
  });
  const hind = [0.02, 0.09].map((k) => {
    const [a1, a2] = stride(HIND, u - k);
    return leg(X(40), y + 4, 17, 17, a1, a2, 9.5);
  });
  return {
    shapes: [
      ...hind,
      ...front,
      shape(tail, "#000", { w: 8 }),
      shape(torso, "#000"),
      shape(head, "#000"),
      shape(ears, "#000", { round: 4 }),
    ],
    eye: ellipseD(hx + 4, hy - 1, 2.8, 3.6),
    ground: y + 40,
  };
}
