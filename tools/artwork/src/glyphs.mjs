// Glyph documents: every part is a path, stroked unless marked as filled.
import { GLYPHS } from "../catalogue.mjs";
import { doc, g, path } from "../lib/svg.mjs";
import { glyphsA } from "./glyphs-a.mjs";
import { glyphsB } from "./glyphs-b.mjs";

const all = { ...glyphsA, ...glyphsB };

export function glyphSvg(id) {
  const parts = all[id];
  if (!parts) throw new Error(`no drawing for glyph ${id}`);
  const strokes = parts.filter((p) => typeof p === "string").map((d) => path(d));
  const fills = parts.filter((p) => typeof p !== "string").map((p) => path(p.fill));
  const body =
    g(
      {
        fill: "none",
        stroke: "#000",
        "stroke-width": 2,
        "stroke-linecap": "round",
        "stroke-linejoin": "round",
      },
      strokes,
    ) + g({ fill: "#000" }, fills);
  return doc(24, 24, body);
}

export const glyphIds = () => GLYPHS.filter((id) => all[id]);
