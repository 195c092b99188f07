// The application mark: a night-blue tile holding the island, a cream pill that has
// grown a cat's ears and eyes. Drawn on a 128 grid; every desktop size scales this one source.
import { circle, doc, el, g, path, rect } from "../lib/svg.mjs";

export function markSvg(size = 128) {
  const defs = el(
    "defs",
    {},
    el(
      "linearGradient",
      { id: "tile", x1: 0, y1: 0, x2: 0, y2: 1 },
      el("stop", { offset: 0, "stop-color": "#3d5a9e" }) +
        el("stop", { offset: 1, "stop-color": "#1d2a4d" }),
    ),
  );
  const tile = rect(6, 6, 116, 116, { rx: 28, fill: "url(#tile)" });
  // The island pill, its ears rising from the top edge.
  const cream = "#fff4e2";
  const ears = path("M34 58 L38 30 Q39 26 43 28 L60 44 Z M94 58 L90 30 Q89 26 85 28 L68 44 Z", {
    fill: cream,
    stroke: cream,
    "stroke-width": 4,
    "stroke-linejoin": "round",
  });
  const inner = path("M41 45 L42 35 L51 43 Z M87 45 L86 35 L77 43 Z", { fill: "#f4a3b4" });
  const pill = rect(20, 42, 88, 52, { rx: 26, fill: cream });
  const eyes = g({ fill: "#1d2a4d" }, circle(49, 66, 6.5), circle(79, 66, 6.5));
  const shine = g({ fill: "#fff" }, circle(51.5, 63.5, 2), circle(81.5, 63.5, 2));
  const nose = path("M60.5 75 h7 l-3.5 4 z", { fill: "#f08aa0", "stroke-linejoin": "round" });
  const cheeks = g({ fill: "#f7b9c4", opacity: 0.8 }, circle(38, 78, 4.5), circle(90, 78, 4.5));
  return doc(
    size,
    size,
    defs + tile + ears + pill + inner + eyes + shine + nose + cheeks,
    "0 0 128 128",
  );
}
