// Composition of figures from layers of shapes. In colour, each layer gets one shared outline
// (a sticker edge) under its fills, so parts of a layer merge and a front layer stands apart.
// As a mask, everything is black; `cut` details become holes and a layer may cut a gap into
// what lies behind it, so a raised paw still reads against the body.
import { el, g, n } from "../../lib/svg.mjs";

export const INK = "#2d2536";

/** A filled shape (`d`) or, with `w`, a stroked line; `round` rounds a filled shape's corners. */
export const shape = (d, fill, extra = {}) => ({ d, fill, ...extra });
/** Face and pattern marks: `svg` in colour, `cut` (black shapes) as holes in a mask. */
export const detail = (svg, cut = "", clipped = false) => ({ svg, cut, clipped });
export const layer = (shapes, details = [], { transform, gap = 0, clip } = {}) => ({
  shapes,
  details,
  transform,
  gap,
  clip,
});

export function ellipseD(cx, cy, rx, ry) {
  return (
    `M${n(cx - rx)} ${n(cy)}a${n(rx)} ${n(ry)} 0 1 0 ${n(2 * rx)} 0a${n(rx)} ${n(ry)} 0 1` +
    ` 0 ${n(-2 * rx)} 0z`
  );
}

function shapeSvg(s, color, grow) {
  const common = {
    d: s.d,
    transform: s.transform,
    "stroke-linecap": "round",
    "stroke-linejoin": "round",
  };
  if (s.w)
    return el("path", { ...common, fill: "none", stroke: color, "stroke-width": s.w + grow });
  const width = (s.round ?? 0) + grow;
  return el("path", {
    ...common,
    fill: color,
    stroke: width > 0 ? color : undefined,
    "stroke-width": width > 0 ? width : undefined,
  });
}

/** Renders layers to SVG. `id` prefixes element ids so frames can share one sheet document. */
export function compose(layers, { mode = "color", id = "f", outline = INK, ow = 3.5 } = {}) {
  let out = "";
  let k = 0;
  for (const L of layers) {
    const name = `${id}-${k++}`;
    const wrap = (body) => (L.transform ? g({ transform: L.transform }, body) : body);
    if (mode === "mask") {
      const cuts = L.details.map((d) => d.cut).join("");
      let body = L.shapes.map((s) => shapeSvg(s, "#000", 0)).join("");
      if (cuts) {
        const m = el(
          "mask",
          { id: `${name}h`, maskUnits: "userSpaceOnUse", x: -64, y: -64, width: 256, height: 256 },
          el("rect", { x: -64, y: -64, width: 256, height: 256, fill: "#fff" }) + wrap(cuts),
        );
        body = el("defs", {}, m) + g({ mask: `url(#${name}h)` }, wrap(body));
      } else body = wrap(body);
      if (L.gap && out) {
        const gapShapes = wrap(L.shapes.map((s) => shapeSvg(s, "#000", 2 * L.gap)).join(""));
        const m = el(
          "mask",
          { id: `${name}g`, maskUnits: "userSpaceOnUse", x: -64, y: -64, width: 256, height: 256 },
          el("rect", { x: -64, y: -64, width: 256, height: 256, fill: "#fff" }) + gapShapes,
        );
        out = el("defs", {}, m) + g({ mask: `url(#${name}g)` }, out);
      }
      out += body;
    } else {
      const edge = L.shapes.map((s) => shapeSvg(s, outline, 2 * ow)).join("");
      const fills = L.shapes.map((s) => shapeSvg(s, s.fill, 0)).join("");
      // Pattern marks (`clipped`) stay inside the layer's clip shapes; face marks go on top.
      const pattern = L.details
        .filter((d) => d.clipped)
        .map((d) => d.svg)
        .join("");
      let marks = L.details
        .filter((d) => !d.clipped)
        .map((d) => d.svg)
        .join("");
      if (pattern && L.clip) {
        const clip = el(
          "clipPath",
          { id: `${name}c` },
          L.clip.map((d) => el("path", { d })).join(""),
        );
        marks = el("defs", {}, clip) + g({ "clip-path": `url(#${name}c)` }, pattern) + marks;
      } else marks = pattern + marks;
      out += wrap(edge + fills + marks);
    }
  }
  return out;
}
