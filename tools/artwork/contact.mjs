#!/usr/bin/env node
// Contact sheets for looking at the artwork: node tools/artwork/contact.mjs [--out DIR]
// Reads a finished build folder and writes DIR/contact/<family>-<full|24>-<dark|light>.png.
// Mask art is shown as the page shows it: filled with the text colour of each background.
// The 24 px sheets are enlarged four times without smoothing, so every pixel can be judged.
import { execFileSync } from "node:child_process";
import { mkdirSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { ANIMALS, COMPANIONS, GLYPHS, STUDIO } from "./catalogue.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const i = process.argv.indexOf("--out");
const out = resolve(i > 0 ? process.argv[i + 1] : join(here, "..", "..", "build", "art"));
mkdirSync(join(out, "contact"), { recursive: true });

const BACKS = { dark: { bg: "#000000", ink: "100%" }, light: { bg: "#f2f0eb", ink: "15%" } };

// One cell: a file (optionally a crop of it), recoloured when it is a mask, at a size.
function cell(file, { crop, mask, size, ink }) {
  return [
    "(",
    ...(file.endsWith(".svg") ? ["-density", String((72 * size) / 24)] : []),
    file,
    ...(crop ? ["-crop", crop, "+repage"] : []),
    ...(mask ? ["-channel", "RGB", "-evaluate", "set", ink, "+channel"] : []),
    "-background",
    "none",
    "-gravity",
    "center",
    "-resize",
    `${size}x${size}`,
    "-extent",
    `${size + size / 4}x${size + size / 4}`,
    "+gravity",
    ")",
  ];
}

function sheet(name, rows, size) {
  for (const [back, { bg, ink }] of Object.entries(BACKS)) {
    const args = [];
    for (const row of rows) {
      args.push(
        "(",
        ...row.flatMap((c) => cell(c.file, { ...c, size, ink })),
        "+append",
        "+repage",
        ")",
      );
    }
    const label = size === 24 ? "24" : "full";
    const scale = size === 24 ? ["-filter", "point", "-resize", "400%"] : [];
    execFileSync("convert", [
      ...args,
      "-background",
      "none",
      "-append",
      "+repage",
      "-background",
      bg,
      "-flatten",
      ...scale,
      join(out, "contact", `${name}-${label}-${back}.png`),
    ]);
  }
}

const f = (rel) => join(out, rel);
const glyphRows = [GLYPHS.slice(0, 18), GLYPHS.slice(18)].map((ids) =>
  ids.map((id) => ({ file: f(`symbols/${id}.svg`), mask: true })),
);
const markRow = [
  [16, 24, 32, 48, 64, 128].map((s) => ({ file: f(`icons/${s}x${s}/pellora.png`) })),
];
const studioRows = (step) =>
  STUDIO.map((s) =>
    Array.from({ length: 48 / step }, (_, k) => ({
      file: f(`studio/${s.id}.png`),
      crop: `128x128+${k * step * 128}+0`,
      mask: s.render === "mask",
    })),
  );
const companionRows = COMPANIONS.map((c) =>
  c.order.map((n) => ({ file: f(`companions/${c.id}/${c.id}_${n}.png`), mask: true })),
);
const animalRows = ANIMALS.map((a) =>
  Array.from({ length: a.frames }, (_, n) => ({
    file: f(`animals/${a.id}/${a.id}_${n}.png`),
    mask: true,
  })),
);

const only = process.argv.includes("--only")
  ? process.argv[process.argv.indexOf("--only") + 1]
  : "";
const families = {
  glyphs: [glyphRows, 96],
  mark: [markRow, 128],
  studio: [studioRows(4), 128],
  companions: [companionRows, 128],
  animals: [animalRows, 128],
};
const small = {
  glyphs: glyphRows,
  mark: markRow,
  studio: studioRows(2),
  companions: companionRows,
  animals: animalRows,
};
for (const [name, [rows, size]] of Object.entries(families)) {
  if (only && !only.split(",").includes(name)) continue;
  sheet(name, rows, size);
  sheet(name, small[name], 24);
}
console.log(`contact sheets written to ${join(out, "contact")}`);
