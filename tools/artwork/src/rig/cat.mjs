// The sitting cat, front view, on a 128 grid with its feet on y = 120: body, tail, paws, head,
// ears and face, each posed by a parameter so every figure can move it its own way.
import { blobPath, circle, el, ellipse, g, n, path } from "../../lib/svg.mjs";
import { detail, ellipseD, layer, shape } from "./figure.mjs";
import { BLUSH, EYE } from "./palettes.mjs";

const rot = (x, y, cx, cy, deg) => {
  const a = (deg * Math.PI) / 180;
  return [
    cx + (x - cx) * Math.cos(a) - (y - cy) * Math.sin(a),
    cy + (x - cx) * Math.sin(a) + (y - cy) * Math.cos(a),
  ];
};

/** Tabby stripes: pattern marks kept inside the layer's outline. */
const stripes = (pal, d) =>
  detail(
    path(d, { stroke: pal.mark, "stroke-width": 4, "stroke-linecap": "round", fill: "none" }),
    "",
    true,
  );

/** Body layer: pear-shaped body, tail sweeping by `tail` degrees, two front paws. */
export function catBody(p, pal) {
  const s = 1 + (p.squash ?? 0);
  const w = 1 - (p.squash ?? 0) * 0.6;
  const pt = (x, y) => [64 + (x - 64) * w, 120 - (120 - y) * s];
  const body = blobPath([
    pt(47, 74),
    pt(81, 74),
    pt(92, 98),
    pt(90, 116),
    pt(64, 121),
    pt(38, 116),
    pt(36, 98),
  ]);
  const sway = p.tail ?? 0;
  const [mx, my] = rot(104, 112, 86, 114, sway * 0.3);
  const [tx, ty] = rot(108, 88, 86, 114, sway);
  const tail = `M84 114 Q${n(mx)} ${n(my)} ${n(tx)} ${n(ty)}`;
  const shapes = [shape(tail, pal.fur, { w: 11 }), shape(body, pal.fur)];
  if (!p.noPaws)
    shapes.push(
      shape(ellipseD(53, 118, 9, 5.5), pal.fur),
      shape(ellipseD(75, 118, 9, 5.5), pal.fur),
    );
  const details = [detail(path(ellipseD(64, 102, 13, 14), { fill: pal.belly }), "", true)];
  if (p.pattern === "tabby") {
    details.push(
      stripes(pal, "M38 96 q6 2 8 7 M90 96 q-6 2 -8 7 M37 106 q5 1 7 5 M91 106 q-5 1 -7 5"),
    );
  }
  if (p.pattern === "siamese") {
    details.push(
      detail(path(`M${n(tx - 6)} ${n(ty)} a6 6 0 0 0 12 0`, { fill: pal.mark }), "", true),
    );
  }
  const transform = [p.place, p.bodyTransform].filter(Boolean).join(" ") || undefined;
  return layer(shapes, details, { clip: [body, tail], transform });
}

/** Head layer: round head with ears (each turned by `earL` / `earR`), eyes, nose and mouth. */
export function catHead(p, pal, mode) {
  const ears = [
    [-1, p.earL ?? 0],
    [1, p.earR ?? 0],
  ].map(([side, turn]) => {
    const base = [64 + side * 17, 37];
    const pts = [
      [64 + side * 8, 36],
      [64 + side * 30, 24],
      [64 + side * 30, 48],
    ].map(([x, y]) => rot(x, y, ...base, side * turn));
    const inner = [
      [64 + side * 14, 38],
      [64 + side * 27, 30],
      [64 + side * 27, 45],
    ].map(([x, y]) => rot(x, y, ...base, side * turn));
    // Every ear winds the same way as the head, so a clip made of their union keeps both.
    const d = (q) =>
      `M${(side < 0 ? [...q].reverse() : q).map(([x, y]) => `${n(x)} ${n(y)}`).join("L")}Z`;
    return { outer: d(pts), inner: d(inner) };
  });
  const head = blobPath([
    [64, 30],
    [84, 33],
    [96, 48],
    [97, 62],
    [88, 76],
    [64, 82],
    [40, 76],
    [31, 62],
    [32, 48],
    [44, 33],
  ]);
  const shapes = [...ears.map((e) => shape(e.outer, pal.fur, { round: 8 })), shape(head, pal.fur)];
  const details = [];
  if (mode !== "mask")
    details.push(
      ...ears.map((e) =>
        detail(
          path(e.inner, {
            fill: pal.inner,
            stroke: pal.inner,
            "stroke-width": 3,
            "stroke-linejoin": "round",
          }),
          "",
          true,
        ),
      ),
    );
  if (p.pattern === "siamese") {
    details.push(
      detail(path(ellipseD(64, 66, 17, 14), { fill: pal.mark, opacity: 0.85 }), "", true),
    );
    details.push(
      detail(
        ears
          .map((e) =>
            path(e.outer, {
              fill: pal.mark,
              stroke: pal.mark,
              "stroke-width": 8,
              "stroke-linejoin": "round",
            }),
          )
          .join(""),
        "",
        true,
      ),
    );
  }
  if (p.pattern === "tabby") {
    details.push(stripes(pal, "M58 34 l1 8 M64 32 v10 M70 34 l-1 8 M32 58 h7 M96 58 h-7"));
  }
  details.push(...face(p, pal, mode));
  const tilt = p.tilt ?? 0;
  const k = p.headScale ?? 1;
  const transform =
    (p.place ? `${p.place} ` : "") +
    `translate(${n(p.headX ?? 0)} ${n(p.headY ?? 0)}) rotate(${n(tilt)} 64 80)` +
    (k === 1 ? "" : ` translate(64 80) scale(${n(k)}) translate(-64 -80)`);
  return layer(shapes, details, {
    clip: [head, ...ears.map((e) => e.outer)],
    transform,
    gap: p.headGap ?? 0,
  });
}

function face(p, pal, mode) {
  const mask = mode === "mask";
  const blink = p.blink ?? 0;
  const lx = (p.look ?? 0) * 2.5;
  const ly = (p.lookY ?? 0) * 2;
  const eye = pal.eye ?? EYE;
  const out = [];
  for (const x of [50, 78]) {
    if (p.happy || blink > 0.75) {
      const d = p.happy ? `M${x - 6} ${62}q6 -7 12 0` : `M${x - 6} 60q6 5 12 0`;
      const line = (c) =>
        path(d, {
          fill: "none",
          stroke: c,
          "stroke-width": mask ? 6 : 3.5,
          "stroke-linecap": "round",
        });
      out.push(detail(line(pal.line ?? EYE), line("#000")));
    } else {
      const ry = (mask ? 8 : 7) * (1 - blink);
      const rx = mask ? 6.5 : 5.5;
      const colour =
        ellipse(x + lx, 60 + ly, rx, ry, { fill: eye }) +
        (pal.eye ? ellipse(x + lx, 60 + ly, 2.4, ry * 0.8, { fill: EYE }) : "") +
        circle(x + lx + 1.8, 60 + ly - ry * 0.4, 1.9, { fill: "#fff" });
      const cut = ellipse(x + lx, 60 + ly, rx, ry, { fill: "#000" });
      out.push(detail(colour, cut));
    }
  }
  const nose = path("M60.5 68.5h7l-3.5 4z", {
    fill: pal.nose,
    stroke: pal.nose,
    "stroke-width": 2,
    "stroke-linejoin": "round",
  });
  const open = p.mouth ?? 0;
  const mouthD =
    open > 0.05
      ? ellipseD(64, 76 + open * 2, 3 + open * 2, 1.5 + open * 4)
      : "M57.5 74q3.2 3 6.5 0q3.3 3 6.5 0";
  const mouth =
    open > 0.05
      ? path(mouthD, { fill: "#8c3b4f" })
      : path(mouthD, {
          fill: "none",
          stroke: pal.line ?? EYE,
          "stroke-width": 2.2,
          "stroke-linecap": "round",
        });
  const cheeks =
    p.cheeks === false
      ? ""
      : g({ fill: BLUSH, opacity: 0.75 }, circle(40, 70, 5), circle(88, 70, 5));
  out.push(
    detail(cheeks + nose + mouth, mask && open > 0.05 ? path(mouthD, { fill: "#000" }) : ""),
  );
  return out;
}

/** Both layers of a sitting cat, body behind head. */
export const sittingCat = (p, pal, mode) => [catBody(p, pal), catHead(p, pal, mode)];
export { el };
