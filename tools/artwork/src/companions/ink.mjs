// Shared look of the ink companions: a bold silhouette standing in a small ink pool.
import { compose, detail, layer, shape, ellipseD } from "../rig/figure.mjs";
import { path } from "../../lib/svg.mjs";

/** Cut marks (eyes, mouths) for a mask layer, given as path data. */
export const cuts = (...ds) => ds.map((d) => detail("", path(d, { fill: "#000" })));
/** Cut lines, such as closed eyes, given as path data and a width. */
export const cutLines = (w, ...ds) =>
  ds.map((d) =>
    detail(
      "",
      path(d, { fill: "none", stroke: "#000", "stroke-width": w, "stroke-linecap": "round" }),
    ),
  );

/** The pool under a figure: wider when the figure is close to it. */
export function pool(rx = 36, y = 122) {
  return layer([shape(ellipseD(64, y, rx, 3.2), "#000")]);
}

/** Composes figure layers over the pool; each figure layer keeps a gap to what is behind. */
export function inkFigure(layers, { rx = 36, y = 122 } = {}) {
  return compose([pool(rx, y), ...layers.map((L) => ({ ...L, gap: L.gap || 3 }))], {
    mode: "mask",
    id: "c",
  });
}
