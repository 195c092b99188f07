#!/usr/bin/env node
// Quick look while drawing: node tools/artwork/preview.mjs <studio or companion id> [--out DIR]
// Writes DIR/preview/<id>.png: 12 frames of a sheet, or a companion's images in play order,
// at 128 px on black and on light, and at 24 px.
import { execFileSync } from "node:child_process";
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import { doc, frameAt } from "./lib/svg.mjs";
import { studio } from "./src/studio/index.mjs";
import { COMPANIONS, STUDIO } from "./catalogue.mjs";
import { companions } from "./src/companions/index.mjs";

const id = process.argv[2];
const i = process.argv.indexOf("--out");
const out = resolve(i > 0 ? process.argv[i + 1] : "build/art");
const comp = COMPANIONS.find((c) => c.id === id);
const mask = comp || STUDIO.find((s) => s.id === id)?.render === "mask";
const count = comp ? comp.order.length : 12;
const frames = Array.from({ length: count }, (_, k) =>
  frameAt(
    k * 128,
    0,
    128,
    comp
      ? companions[id](comp.order[k], comp.order).replace(/(id="|url\(#)c-/g, `$1p${k}-`)
      : studio[id](k / 12, `p${k}`),
  ),
);
mkdirSync(join(out, "preview"), { recursive: true });
const svg = doc(count * 128, 128, frames.join(""));
const file = join(out, "preview", `${id}.png`);
const tint = (ink) => (mask ? ["-channel", "RGB", "-evaluate", "set", ink, "+channel"] : []);
execFileSync("sh", ["-c", `rsvg-convert -f png -o ${file}.raw.png`], { input: svg });
// One row per view: full size on black, full size on light, 24 px on black enlarged.
const row = (ink, bg, small = []) => [
  "(",
  `${file}.raw.png`,
  ...tint(ink),
  ...small,
  "-background",
  bg,
  "-flatten",
  ")",
];
const small = [
  "-resize",
  "x24",
  "-background",
  "#000",
  "-flatten",
  "-filter",
  "point",
  "-resize",
  "400%",
];
execFileSync("convert", [
  ...row("100%", "#000"),
  ...row("15%", "#f2f0eb"),
  "-append",
  ...row("100%", "#000", small),
  "-append",
  file,
]);
console.log(file);
