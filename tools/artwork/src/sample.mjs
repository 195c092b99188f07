// Calibration pictures of the engineering sample: flat fields with a bar, a block and a
// diagonal, and a checkerboard for detail. Plain geometry so that scaling faults show.
import { doc, el, path, rect } from "../lib/svg.mjs";

function calibration(w, h, field) {
  const bar = rect(40, 40, w - 80, 24, { fill: "#ffffff" });
  const block = rect(40, 104, Math.round(w * 0.3), h - 144, { fill: "#b0c4de" });
  const line = path(`M0 0 L${w} ${h}`, { stroke: "#ffffff", "stroke-width": 2 });
  return doc(w, h, rect(0, 0, w, h, { fill: field }) + bar + block + line);
}

function checkerboard(w, h, square) {
  const pattern = el(
    "pattern",
    { id: "c", width: square * 2, height: square * 2, patternUnits: "userSpaceOnUse" },
    rect(0, 0, square * 2, square * 2, { fill: "#fafafa" }) +
      rect(0, 0, square, square, { fill: "#000000" }) +
      rect(square, square, square, square, { fill: "#000000" }),
  );
  return doc(
    w,
    h,
    el("defs", {}, pattern) + rect(0, 0, w, h, { fill: "url(#c)" }),
    `0 0 ${w} ${h}`,
  );
}

export const samples = {
  landscape: () => calibration(960, 540, "#22405b"),
  portrait: () => calibration(540, 960, "#645248"),
  detail: () => checkerboard(1920, 1080, 24),
};
