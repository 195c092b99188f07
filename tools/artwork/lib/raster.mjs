// Rasterising through librsvg's command line: SVG text in, PNG file out.
// A failed render throws with the renderer's own message; no partial file is kept.
import { execFileSync } from "node:child_process";
import { mkdirSync, rmSync } from "node:fs";
import { dirname } from "node:path";

/** `opaque` pictures are still written as 8-bit RGBA, which librsvg would drop to RGB. */
export function renderPng(svg, out, width, height, opaque = false) {
  mkdirSync(dirname(out), { recursive: true });
  const size = width ? ["-w", String(width), "-h", String(height ?? width)] : [];
  try {
    execFileSync("rsvg-convert", ["-f", "png", ...size, "-o", out], { input: svg });
    if (opaque) execFileSync("convert", [out, "-define", "png:color-type=6", `PNG32:${out}`]);
  } catch (err) {
    rmSync(out, { force: true });
    throw new Error(`rendering ${out} failed: ${err.stderr?.toString() || err.message}`);
  }
}
