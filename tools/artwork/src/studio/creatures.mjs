// Studio creatures that are not cats: a flame, a chick, a penguin and two ghosts.
import { blobPath, circle, g, n, path, pulse, wave } from "../../lib/svg.mjs";
import { sittingCat } from "../rig/cat.mjs";
import { compose, detail, ellipseD, INK, layer, shape } from "../rig/figure.mjs";
import { BLUSH, PALETTES } from "../rig/palettes.mjs";

/** Dot eyes (closed to lines while blinking), blush and a small smile, centred on (cx, cy). */
export function littleFace(
  cx,
  cy,
  { gap = 12, blink = 0, mouth = "smile", size = 1, ink = INK } = {},
) {
  const eyes = [-1, 1].map((s) =>
    blink > 0.7
      ? path(`M${n(cx + s * gap - 4 * size)} ${n(cy)}h${n(8 * size)}`, {
          stroke: ink,
          "stroke-width": 3 * size,
          "stroke-linecap": "round",
        })
      : ellipse(cx + s * gap, cy, 3.6 * size, 4.4 * size * (1 - blink)) +
        circle(cx + s * gap + size, cy - 1.6 * size, 1.3 * size, { fill: "#fff" }),
  );
  const cheeks = g(
    { fill: BLUSH, opacity: 0.8 },
    circle(cx - gap - 6 * size, cy + 6 * size, 4 * size),
    circle(cx + gap + 6 * size, cy + 6 * size, 4 * size),
  );
  const m =
    mouth === "o"
      ? path(ellipseD(cx, cy + 8 * size, 2.6 * size, 3 * size), { fill: "#8c3b4f" })
      : path(
          `M${n(cx - 4 * size)} ${n(cy + 6 * size)}q${n(4 * size)} ${n(4 * size)} ${n(8 * size)} 0`,
          { fill: "none", stroke: ink, "stroke-width": 2.4 * size, "stroke-linecap": "round" },
        );
  return detail(g({ fill: ink }, eyes.join("")) + cheeks + m);
}
const ellipse = (cx, cy, rx, ry) => path(ellipseD(cx, cy, rx, ry));

// Warm little flame: its outline flickers in three rhythms, embers rise off the tip.
export function studioFlame(t, id) {
  const f = (k, a) => a * wave(t, k, 0.13 * k);
  const sway = f(1, 5) + f(2, 2);
  const outer = blobPath([
    [64 + sway * 1.6, 12 + f(2, 3)],
    [80 + sway, 40 + f(3, 3)],
    [95, 70 + f(2, 2)],
    [94, 98],
    [80, 117],
    [64, 121],
    [48, 117],
    [34, 98],
    [33, 70 - f(2, 2)],
    [46 + sway, 44 - f(3, 3)],
  ]);
  const inner = blobPath([
    [64 + sway, 46 + f(3, 3)],
    [77, 70],
    [82, 94],
    [72, 112],
    [56, 112],
    [46, 94],
    [51, 70],
  ]);
  const embers = [0, 0.33, 0.66].map((k) => {
    const u = (t * 2 + k) % 1;
    return shape(
      ellipseD(
        50 + 28 * k + 6 * wave(u),
        34 - 22 * u,
        3.4 * Math.sin(Math.PI * u) + 0.01,
        3.4 * Math.sin(Math.PI * u) + 0.01,
      ),
      "#ffb347",
    );
  });
  const body = layer(
    [shape(outer, "#ff7043", { round: 4 })],
    [
      detail(path(inner, { fill: "#ffd54f" })),
      littleFace(64, 92, { gap: 10, blink: pulse(t, 0.4, 0.6), size: 1 }),
    ],
  );
  return compose([body, layer(embers)], { id, ow: 3.5 });
}

function fluffyCircle(cx, cy, r, bumps, amp, phase = 0) {
  const pts = [];
  for (let i = 0; i < bumps * 2; i++) {
    const a = (i / (bumps * 2)) * Math.PI * 2 + phase;
    const rr = r + (i % 2 ? -amp : amp);
    pts.push([cx + rr * Math.cos(a), cy + rr * Math.sin(a) * 0.94]);
  }
  return blobPath(pts);
}

/** One hop over p in [0, 1): crouch, spring, flight, landing squash; at rest at both ends. */
function hop(p, height) {
  const rise = p > 0.16 && p < 0.74 ? Math.sin((Math.PI * (p - 0.16)) / 0.58) : 0;
  const squash = 0.1 * pulse(p, 0, 0.2) + 0.12 * pulse(p, 0.7, 0.98) - 0.08 * pulse(p, 0.14, 0.42);
  return { y: -height * rise, air: rise, squash };
}

// Fluffy chick hopping twice per loop, the second hop higher: it crouches, springs up
// stretched, beats its wings in the air while its feet dangle, and lands with a squash.
export function studioChick(t, id) {
  const second = t >= 0.5;
  const { y, air, squash } = hop((t * 2) % 1, second ? 24 : 15);
  const tr =
    `translate(0 ${n(y)}) translate(64 120) scale(${n(1 + squash)} ${n(1 - squash)})` +
    ` translate(-64 -120)`;
  const flap = air * (24 + 22 * wave(t, 8));
  const yellow = "#ffd84a";
  const wings = [-1, 1].map((s) =>
    shape(ellipseD(64 + s * 36, 86, 8, 15), yellow, {
      transform: `rotate(${n(s * (18 + flap))} ${64 + s * 30} 78)`,
    }),
  );
  const tuck = 3 * air;
  const feet = [-1, 1].map((s) => {
    const x = 64 + s * 10;
    return shape(`M${x} 110 l${n(s * tuck * 0.5)} ${n(8 - tuck)} m-5 0 h10`, "#ff9838", { w: 4.5 });
  });
  const body = layer(
    [
      ...wings,
      shape(fluffyCircle(64, 82, 32, 11, 2.2), yellow),
      shape("M60 52 Q56 38 63 35 Q62 44 66 51 Q70 39 77 41 Q70 46 69 53Z", yellow, { round: 3 }),
    ],
    [
      littleFace(64, 78, {
        gap: 13,
        blink: second ? pulse(t, 0.86, 0.96) : 0,
        mouth: air > 0.6 && second ? "o" : "smile",
      }),
      detail(
        path("M58 86 L70 86 L64 93Z", {
          fill: "#ff9838",
          stroke: "#ff9838",
          "stroke-width": 3,
          "stroke-linejoin": "round",
        }),
      ),
    ],
    { transform: tr },
  );
  const legs = layer(feet, [], { transform: `translate(0 ${n(y)})` });
  const shade = 1 - 0.45 * air;
  const shadow = path(ellipseD(64, 121, 24 * shade, 3.5 * shade), {
    fill: "#2d2536",
    opacity: n(0.18 * shade),
  });
  return shadow + compose([legs, body], { id });
}

// Penguin waddling: rocks from foot to foot, flippers swing out with each step.
export function studioPenguin(t, id) {
  const rock = 10 * wave(t);
  const step = (s) => Math.max(0, s * wave(t)) * 6;
  const navy = "#34426b";
  const feet = layer([
    shape(ellipseD(50, 119 - step(-1), 11, 5), "#ff9d3b"),
    shape(ellipseD(78, 119 - step(1), 11, 5), "#ff9d3b"),
  ]);
  const flippers = [-1, 1].map((s) =>
    shape(ellipseD(64 + s * 32, 82, 8, 20), navy, {
      transform: `rotate(${n(s * (18 + 14 * Math.abs(wave(t))))} ${64 + s * 28} 66)`,
    }),
  );
  const body = layer(
    [
      ...flippers,
      shape(
        blobPath([
          [64, 20],
          [88, 32],
          [96, 70],
          [92, 104],
          [64, 116],
          [36, 104],
          [32, 70],
          [40, 32],
        ]),
        navy,
      ),
    ],
    [
      detail(
        path(
          blobPath([
            [64, 46],
            [82, 58],
            [86, 88],
            [78, 108],
            [64, 112],
            [50, 108],
            [42, 88],
            [46, 58],
          ]),
          { fill: "#fbf8f2" },
        ),
      ),
      detail(
        path("M44 44 Q54 36 64 46 Q74 36 84 44 Q86 58 64 62 Q42 58 44 44Z", { fill: "#fbf8f2" }),
      ),
      littleFace(64, 48, { gap: 11, blink: pulse(t, 0.1, 0.2), mouth: "none" }),
      detail(
        path("M57 55 L71 55 L64 62Z", {
          fill: "#ff9d3b",
          stroke: "#ff9d3b",
          "stroke-width": 3,
          "stroke-linejoin": "round",
        }),
      ),
    ],
    { transform: `translate(${n(rock * 0.4)} 0) rotate(${n(rock)} 64 118)` },
  );
  return compose([feet, body], { id });
}

/** A ghost's outline: a dome over a hem of four scallops that ripple with `phase`. */
function ghostD(cx, top, w, bottom, phase) {
  const l = cx - w / 2;
  let d =
    `M${n(l)} ${n(top + w / 2)}A${n(w / 2)} ${n(w / 2)} 0 0 1 ${n(l + w)}` +
    ` ${n(top + w / 2)}L${n(l + w)} ${n(bottom)}`;
  for (let i = 0; i < 4; i++) {
    const x0 = l + w - (i * w) / 4;
    const dip = 9 + 5 * wave(phase, 1, i / 4);
    d += `Q${n(x0 - w / 8)} ${n(bottom + dip)} ${n(x0 - w / 4)} ${n(bottom)}`;
  }
  return `${d}Z`;
}

// Ghost floating with a small tabby in its arms; the hem ripples, the kitten looks around.
export function studioGhost(t, id) {
  const y = 5 * wave(t);
  const ghost = layer(
    [shape(ghostD(64, 14, 76, 104, t), "#f4f1fb")],
    [littleFace(64, 46, { gap: 13, blink: pulse(t, 0.7, 0.8) })],
    { transform: `translate(0 ${n(y)})` },
  );
  const kitten = sittingCat(
    {
      tilt: 8 * wave(t, 1, 0.2),
      look: wave(t, 1, 0.2),
      tail: 20 * wave(t),
      blink: pulse(t, 0.3, 0.4),
      pattern: "tabby",
    },
    PALETTES.tabby,
    "color",
  );
  const kitTr = `translate(0 ${n(y * 0.8)}) translate(64 102) scale(0.5) translate(-64 -92)`;
  const arms = layer(
    [shape(ellipseD(40, 92, 9, 7), "#f4f1fb"), shape(ellipseD(88, 92, 9, 7), "#f4f1fb")],
    [],
    { transform: `translate(0 ${n(y * 0.9)})` },
  );
  return (
    compose([ghost], { id }) +
    g({ transform: kitTr }, compose(kitten, { id: `${id}k`, ow: 5 })) +
    compose([arms], { id: `${id}a` })
  );
}

// Little lavender ghost: sways side to side, waves its arms in turn, says "o".
export function studioLavender(t, id) {
  const x = 9 * wave(t);
  const tr = `translate(${n(x)} ${n(3 * wave(t, 2))}) rotate(${n(-7 * wave(t))} 64 70)`;
  const lav = "#cbb6f4";
  const arms = [-1, 1].map((s) =>
    shape(ellipseD(64 + s * 36, 74, 10, 7), lav, {
      transform: `rotate(${n(s * (-20 + 28 * wave(t, 2, s > 0 ? 0 : 0.5)))} ${64 + s * 28} 76)`,
    }),
  );
  const ghost = layer(
    [...arms, shape(ghostD(64, 24, 64, 104, (t * 2) % 1), lav)],
    [
      littleFace(64, 62, {
        gap: 11,
        blink: pulse(t, 0.55, 0.65),
        mouth: t > 0.2 && t < 0.45 ? "o" : "smile",
      }),
    ],
    { transform: tr },
  );
  return compose([ghost], { id });
}
