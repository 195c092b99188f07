// Studio cats with something to hold: headphones, a book, a star, a paper bag.
import { blobPath, circle, cwave, g, n, path, pulse, wave } from "../../lib/svg.mjs";
import { catBody, catHead, sittingCat } from "../rig/cat.mjs";
import { compose, detail, ellipseD, INK, layer, shape } from "../rig/figure.mjs";
import { PALETTES } from "../rig/palettes.mjs";

/** A quaver: filled head, stem and flag, scaled by s about its head. */
const note = (x, y, s, fill) => [
  shape(ellipseD(x - 4 * s, y, 5 * s, 4 * s), fill),
  shape(
    `M${n(x)} ${n(y)}V${n(y - 17 * s)}Q${n(x + 4 * s)} ${n(y - 12 * s)} ${n(x + 9 * s)}` +
      ` ${n(y - 11 * s)}`,
    fill,
    { w: 3.5 * s + 0.01 },
  ),
];

// White cat with blue headphones nodding to the beat while notes drift up.
export function studioMusic(t, id) {
  const pal = PALETTES.cream;
  const beat = Math.abs(wave(t, 1));
  const p = {
    tilt: 9 * wave(t),
    headY: -4 * beat,
    happy: true,
    tail: 20 * wave(t, 1, 0.2),
    squash: 0.03 * beat,
  };
  const [body, head] = sittingCat(p, pal, "color");
  const phones = layer(
    [
      shape("M33 58 Q30 25 64 26 Q98 25 95 58", "#3d7be0", { w: 6 }),
      shape(ellipseD(32, 60, 8, 12), "#4f8ef7"),
      shape(ellipseD(96, 60, 8, 12), "#4f8ef7"),
    ],
    [detail(g({ fill: "#8fb8ff" }, circle(30, 56, 3), circle(94, 56, 3)))],
    { transform: head.transform },
  );
  const notes = [0, 0.5].map((k) => {
    const u = (t + k) % 1;
    const s = Math.sin(Math.PI * u);
    return layer(
      note(k ? 20 + 6 * u : 106 - 6 * u, 46 - 26 * u, 0.9 * s + 0.01, k ? "#ffb0c8" : "#ffd45c"),
    );
  });
  return compose([body, head, phones, ...notes], { id });
}

// Grey cat reading: eyes run along the lines, a page turns once per loop.
export function studioBook(t, id) {
  const pal = PALETTES.grey;
  const flip = pulse(t, 0.55, 0.85) > 0 ? (t - 0.55) / 0.3 : 0;
  const p = {
    lookY: 0.9,
    look: 0.8 * wave(t, 2),
    blink: pulse(t, 0.9, 0.98),
    tilt: 3 * wave(t),
    headY: 2,
    tail: 12 * wave(t, 1, 0.3),
    earL: 10 * pulse(t, 0.3, 0.4),
  };
  const [body, head] = sittingCat(p, pal, "color");
  const cover = shape(
    "M30 84 Q47 78 64 84 Q81 78 98 84 L98 112 Q81 106 64 112 Q47 106 30 112Z",
    "#e2566a",
    { round: 6 },
  );
  const pages = "M34 84 Q49 78 64 84 V108 Q49 102 34 106Z M94 84 Q79 78 64 84 V108 Q79 102 94 106Z";
  const lines = g(
    { stroke: "#c9c3d6", "stroke-width": 2.2, "stroke-linecap": "round" },
    path("M40 90 Q49 87 58 90 M40 96 Q49 93 58 96 M70 90 Q79 87 88 90 M70 96 Q79 93 88 96"),
  );
  const marks = [detail(path(pages, { fill: "#fffaf0" })), detail(lines)];
  if (flip) {
    const x = 64 + 30 * Math.cos(Math.PI * flip);
    marks.push(
      detail(
        path(
          `M64 84 Q${n((64 + x) / 2)} ${n(76 - 6 * Math.sin(Math.PI * flip))} ${n(x)} 83 V105 ` +
            `Q${n((64 + x) / 2)} 100 64 108Z`,
          { fill: "#f1ead9", stroke: INK, "stroke-width": 2, "stroke-linejoin": "round" },
        ),
      ),
    );
  }
  const book = layer([cover], marks);
  const paws = layer([
    shape(ellipseD(32, 100, 8, 7), pal.fur),
    shape(ellipseD(96, 100, 8, 7), pal.fur),
  ]);
  return compose([body, head, book, paws], { id });
}

const starD = (cx, cy, r, turn) => {
  const pts = [];
  for (let i = 0; i < 10; i++) {
    const a = ((i * 36 + turn - 90) * Math.PI) / 180;
    const rr = i % 2 ? r * 0.5 : r;
    pts.push(`${n(cx + rr * Math.cos(a))} ${n(cy + rr * Math.sin(a))}`);
  }
  return `M${pts.join("L")}Z`;
};

// Night-grey cat hugging a star that glows and wobbles; sparkles twinkle around them.
export function studioStar(t, id) {
  const pal = PALETTES.night;
  const p = {
    tilt: 7 * wave(t),
    happy: true,
    tail: 16 * wave(t, 1, 0.25),
    headY: 1 - 2 * wave(t, 2),
  };
  const [body, head] = sittingCat(p, pal, "color");
  const r = 25 + 2.5 * wave(t, 2);
  const star = layer(
    [shape(starD(64, 96, r, 8 * wave(t)), "#ffd24a", { round: 6 })],
    [
      detail(
        path(starD(64, 96, r * 0.55, 8 * wave(t)), {
          fill: "#fff1a8",
          stroke: "#fff1a8",
          "stroke-width": 3,
          "stroke-linejoin": "round",
        }),
      ),
    ],
  );
  const paws = layer([
    shape(ellipseD(44, 96 + wave(t, 2), 8, 7), pal.fur),
    shape(ellipseD(84, 96 - wave(t, 2), 8, 7), pal.fur),
  ]);
  const sparkles = [
    [18, 30, 0],
    [110, 22, 0.33],
    [112, 70, 0.66],
  ].map(([x, y, k]) => {
    const s = 6 * Math.max(0, wave(t, 1, k)) + 0.01;
    return shape(
      `M${x} ${n(y - s)}Q${x} ${y} ${n(x + s)} ${y}Q${x} ${y} ${x} ${n(y + s)}Q${x} ${y}` +
        ` ${n(x - s)} ${y}Q${x} ${y} ${x} ${n(y - s)}Z`,
      "#ffe58a",
      { round: 1.5 },
    );
  });
  return compose([body, head, star, paws, layer(sparkles)], { id });
}

// Cream cat popping out of a paper bag: ears first, a look around, then back down.
export function studioBag(t, id) {
  const pal = PALETTES.cream;
  const up = 0.5 + 0.5 * cwave(t);
  const p = {
    headY: -6 + 36 * (1 - up),
    look: wave(t, 2) * up,
    earL: 14 * pulse(t, 0.42, 0.58),
    earR: 14 * pulse(t, 0.45, 0.6),
    blink: pulse(t, 0.12, 0.2),
    tilt: 6 * wave(t, 2) * up,
    cheeks: true,
  };
  const head = catHead(p, { ...pal, fur: "#f2c48d", mark: "#d99a5b" }, "color");
  const tilt = 3 * wave(t, 1, 0.25);
  const bagD = "M26 84 L102 84 L108 123 Q64 127 20 123Z";
  const bag = layer(
    [shape(bagD, "#d6aa72", { round: 6 })],
    [
      detail(path("M26 84 L102 84 L103 92 L25 92Z", { fill: "#c0915a" })),
      detail(
        path("M44 104 q4 4 8 0 M76 104 q4 4 8 0", {
          fill: "none",
          stroke: "#9b6e3e",
          "stroke-width": 2.4,
          "stroke-linecap": "round",
        }),
      ),
    ],
    { transform: `rotate(${n(tilt)} 64 122)` },
  );
  const paws = layer(
    [shape(ellipseD(46, 85, 8, 6), "#f2c48d"), shape(ellipseD(82, 85, 8, 6), "#f2c48d")],
    [],
    { transform: `translate(0 ${n(8 * (1 - up))}) rotate(${n(tilt)} 64 122)` },
  );
  return compose([head, bag, ...(up > 0.6 ? [paws] : [])], { id });
}
export { blobPath, catBody };
