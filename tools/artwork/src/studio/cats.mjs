// Studio cats built on the shared sitting cat: each poses the same parts with its own motion.
import { blobPath, cwave, n, path, pulse, wave } from "../../lib/svg.mjs";
import { catHead, sittingCat } from "../rig/cat.mjs";
import { compose, detail, ellipseD, layer, shape } from "../rig/figure.mjs";
import { PALETTES } from "../rig/palettes.mjs";

const BLACK = { fur: "#000" };

// Curious black cat: the head tilts from side to side, ears flick in turn, one blink.
export function studioCat(t, id) {
  const p = {
    tilt: 11 * wave(t),
    headX: 2 * wave(t),
    look: wave(t),
    earL: 14 * pulse(t, 0.2, 0.36),
    earR: 14 * pulse(t, 0.7, 0.86),
    blink: pulse(t, 0.5, 0.6),
    tail: 18 * wave(t, 1, 0.25),
  };
  return compose(sittingCat(p, BLACK, "mask"), { mode: "mask", id });
}

// Orange tabby stretching tall and yawning once per loop, then settling back.
export function studioTabby(t, id) {
  const s = pulse(t, 0, 1);
  const p = {
    squash: 0.08 * s - 0.02,
    headY: -8 * s,
    mouth: pulse(t, 0.25, 0.75),
    blink: Math.min(1, 1.6 * s),
    earL: -10 * s,
    earR: -10 * s,
    tail: 25 * wave(t, 2),
    pattern: "tabby",
    tilt: 4 * wave(t),
  };
  return compose(sittingCat(p, PALETTES.tabby, "color"), { id });
}

// Sleeping cat curled into a loaf: slow breathing, a twitching ear and two rising Zs.
export function studioSleep(t, id) {
  const breath = 0.04 * wave(t);
  const body = blobPath([
    [22, 112],
    [30, 86],
    [64, 76],
    [98, 82],
    [112, 104],
    [104, 120],
    [64, 123],
    [28, 121],
  ]);
  const tail = "M104 116 Q86 126 52 121";
  const loaf = layer([shape(body, "#000"), shape(tail, "#000", { w: 12 })], [], {
    transform: `translate(0 ${n(120 * -breath)}) scale(1 ${n(1 + breath)})`,
  });
  const head = catHead(
    {
      headX: -24,
      headY: 36 + 2 * wave(t),
      tilt: -12,
      headScale: 0.78,
      blink: 1,
      cheeks: false,
      earR: 10 * pulse(t, 0.6, 0.7),
      headGap: 3,
    },
    BLACK,
    "mask",
  );
  const zs = [0, 0.5].map((k) => {
    const u = (t + k) % 1;
    const s = Math.sin(Math.PI * u) * (0.6 + 0.4 * u);
    const x = 78 + 18 * u + 4 * wave(u);
    const y = 52 - 36 * u;
    return shape(
      `M${n(x - 7 * s)} ${n(y - 7 * s)}h${n(14 * s)}l${n(-14 * s)} ${n(14 * s)}h${n(14 * s)}`,
      "#000",
      { w: 4.5 * s + 0.01 },
    );
  });
  return compose([loaf, head, layer(zs)], { mode: "mask", id });
}

// Waving cat: one paw raised beside the head, swinging from the elbow; the other rests.
export function studioPaw(t, id) {
  const swing = 22 * wave(t, 2);
  const [ex, ey] = [28, 90];
  const a = ((-100 + swing) * Math.PI) / 180;
  const [hx, hy] = [ex + 30 * Math.cos(a), ey + 30 * Math.sin(a)];
  const arm = layer(
    [
      shape(`M44 98 L${n(ex)} ${n(ey)} L${n(hx)} ${n(hy)}`, "#000", { w: 14 }),
      shape(ellipseD(hx, hy, 10, 9), "#000"),
    ],
    [],
    { gap: 3.5 },
  );
  const p = {
    tilt: 5 * wave(t, 1),
    blink: pulse(t, 0.4, 0.5),
    happy: t > 0.62 && t < 0.9,
    tail: 14 * wave(t, 1, 0.3),
    earL: 8 * pulse(t, 0.1, 0.25),
  };
  const [bodyL, headL] = sittingCat(p, BLACK, "mask");
  return compose([bodyL, headL, arm], { mode: "mask", id });
}

// Siamese peeking over a ledge: rises, looks left and right, sinks to just the eyes.
export function studioSiamese(t, id) {
  const pal = PALETTES.siamese;
  const y = 9 - 9 * cwave(t);
  const head = catHead(
    {
      headY: 14 + y,
      look: wave(t, 1, 0.1) * (1 - y / 18),
      tilt: 6 * wave(t, 1, 0.1),
      earL: 12 * pulse(t, 0.3, 0.42),
      earR: 12 * pulse(t, 0.36, 0.48),
      blink: pulse(t, 0.78, 0.86),
      pattern: "siamese",
    },
    pal,
    "color",
  );
  const ledge = layer(
    [shape("M4 100h120v26H4z", "#9cc3e6", { round: 8 })],
    [
      detail(
        path("M10 107h108", { stroke: "#bcd8f0", "stroke-width": 3, "stroke-linecap": "round" }),
      ),
    ],
  );
  const paws = layer([
    shape(ellipseD(46, 101 + y * 0.2, 10, 6.5), pal.mark),
    shape(ellipseD(82, 101 + y * 0.2, 10, 6.5), pal.mark),
  ]);
  return compose([head, ledge, paws], { id });
}
