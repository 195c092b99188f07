// Small SVG writing helpers shared by every drawing of the artwork generator.
// Numbers are rounded to two decimals so that the sources stay short and stable.

export const TAU = Math.PI * 2;

export function n(v) {
  return Number.isInteger(v) ? String(v) : String(Math.round(v * 100) / 100);
}

function attrs(a) {
  return Object.entries(a)
    .filter(([, v]) => v !== undefined && v !== null && v !== false)
    .map(([k, v]) => ` ${k}="${typeof v === "number" ? n(v) : v}"`)
    .join("");
}

export function el(name, a = {}, body = "") {
  return body === "" ? `<${name}${attrs(a)}/>` : `<${name}${attrs(a)}>${body}</${name}>`;
}

export const g = (a, ...body) => el("g", a, body.flat().join(""));
export const path = (d, a = {}) => el("path", { d, ...a });
export const circle = (cx, cy, r, a = {}) => el("circle", { cx, cy, r, ...a });
export const ellipse = (cx, cy, rx, ry, a = {}) => el("ellipse", { cx, cy, rx, ry, ...a });
export const rect = (x, y, width, height, a = {}) => el("rect", { x, y, width, height, ...a });

/** A complete SVG document of w x h pixels over the given view box. */
export function doc(w, h, body, viewBox = `0 0 ${w} ${h}`) {
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" ` +
    `viewBox="${viewBox}">${body}</svg>\n`
  );
}

/** Nested viewport placing one frame's drawing at (x, y); clips to its own box. */
export function frameAt(x, y, size, body, view = size) {
  return el(
    "svg",
    { x, y, width: size, height: size, viewBox: `0 0 ${view} ${view}`, overflow: "hidden" },
    body,
  );
}

// Motion helpers: t runs over [0, 1) for one loop, so periodic functions close the loop.
export const wave = (t, k = 1, phase = 0) => Math.sin(TAU * (k * t + phase));
export const cwave = (t, k = 1, phase = 0) => Math.cos(TAU * (k * t + phase));
export const lerp = (a, b, u) => a + (b - a) * u;
export const clamp = (v, lo = 0, hi = 1) => Math.min(hi, Math.max(lo, v));
export const smooth = (u) => {
  const x = clamp(u);
  return x * x * (3 - 2 * x);
};
/** 0 outside [a, b], rising then falling smoothly inside: a one-off event within a loop. */
export function pulse(t, a, b) {
  if (t < a || t > b) return 0;
  return Math.sin((Math.PI * (t - a)) / (b - a)) ** 2;
}
/** Points given as [x, y] pairs to a smooth closed path (Catmull-Rom as cubic Béziers). */
export function blobPath(pts, closed = true) {
  const m = pts.length;
  const p = (i) => pts[closed ? (i + m) % m : Math.max(0, Math.min(m - 1, i))];
  let d = `M${n(p(0)[0])} ${n(p(0)[1])}`;
  const last = closed ? m : m - 1;
  for (let i = 0; i < last; i++) {
    const [p0, p1, p2, p3] = [p(i - 1), p(i), p(i + 1), p(i + 2)];
    const c1 = [p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6];
    const c2 = [p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6];
    d += `C${n(c1[0])} ${n(c1[1])} ${n(c2[0])} ${n(c2[1])} ${n(p2[0])} ${n(p2[1])}`;
  }
  return closed ? d + "Z" : d;
}
