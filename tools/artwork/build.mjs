#!/usr/bin/env node
// Writes every picture of the application into one folder (default build/art):
//   node tools/artwork/build.mjs [--out DIR] [--only mark,sample,symbols,studio,companions,animals]
// SVG sources are generated from the drawings in src/; PNGs are rendered by librsvg.
// A failure stops the build with a non-zero status; files written before it stay.
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import {
  ANIMALS,
  ANIMAL_SIZE,
  CELL,
  COMPANIONS,
  COMPANION_IMAGES,
  GLYPHS,
  MARK_SIZES,
  SAMPLES,
  SHEET_FRAMES,
  STUDIO,
} from "./catalogue.mjs";
import { doc, frameAt } from "./lib/svg.mjs";
import { renderPng } from "./lib/raster.mjs";
import { glyphSvg } from "./src/glyphs.mjs";
import { markSvg } from "./src/mark.mjs";
import { samples } from "./src/sample.mjs";
import { studio } from "./src/studio/index.mjs";
import { companions } from "./src/companions/index.mjs";
import { animals } from "./src/animals.mjs";

const here = dirname(fileURLToPath(import.meta.url));

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && process.argv[i + 1] ? process.argv[i + 1] : fallback;
}
const out = resolve(option("--out", join(here, "..", "..", "build", "art")));
const only = new Set(option("--only", "mark,sample,symbols,studio,companions,animals").split(","));

function write(rel, text) {
  const file = join(out, rel);
  mkdirSync(dirname(file), { recursive: true });
  writeFileSync(file, text);
  return file;
}

const drawing = (table, id) => {
  if (!table[id]) throw new Error(`no drawing for ${id}`);
  return table[id];
};

const sections = {
  mark() {
    write("mark/pellora-mark.svg", markSvg());
    renderPng(markSvg(), join(out, "mark/pellora-mark.png"), 128);
    for (const s of MARK_SIZES) renderPng(markSvg(), join(out, `icons/${s}x${s}/pellora.png`), s);
  },
  sample() {
    for (const s of SAMPLES)
      renderPng(samples[s.id](), join(out, `sample/${s.id}.png`), s.width, s.height, true);
  },
  symbols() {
    for (const id of GLYPHS) write(`symbols/${id}.svg`, glyphSvg(id));
  },
  studio() {
    for (const s of STUDIO) {
      const draw = drawing(studio, s.id);
      const frames = Array.from({ length: SHEET_FRAMES }, (_, i) =>
        frameAt(i * CELL, 0, CELL, draw(i / SHEET_FRAMES, `f${i}`)),
      );
      const svg = doc(CELL * SHEET_FRAMES, CELL, frames.join(""));
      renderPng(write(`.src/studio/${s.id}.svg`, svg) && svg, join(out, `studio/${s.id}.png`));
    }
  },
  companions() {
    for (const c of COMPANIONS) {
      const draw = drawing(companions, c.id);
      for (let i = 0; i < COMPANION_IMAGES; i++) {
        const svg = doc(CELL, CELL, draw(i, c.order));
        write(`.src/companions/${c.id}_${i}.svg`, svg);
        renderPng(svg, join(out, `companions/${c.id}/${c.id}_${i}.png`));
      }
    }
  },
  animals() {
    for (const a of ANIMALS) {
      const draw = drawing(animals, a.id);
      for (let i = 0; i < a.frames; i++) {
        const svg = doc(ANIMAL_SIZE, ANIMAL_SIZE, draw(i / a.frames), "0 0 128 128");
        write(`.src/animals/${a.id}_${i}.svg`, svg);
        renderPng(svg, join(out, `animals/${a.id}/${a.id}_${i}.png`));
      }
    }
  },
};

for (const [name, run] of Object.entries(sections)) if (only.has(name)) run();
console.log(`artwork written to ${out}`);
