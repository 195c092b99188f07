#!/usr/bin/env node
// Checks a finished artwork folder: node tools/artwork/check.mjs [--out DIR]
// Every catalogue path and every application picture must exist and decode at its size
// (PNGs as 8-bit RGBA, SVGs through librsvg). Prints each fault and exits 1 if there is one.
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { catalogueFiles, otherFiles } from "./catalogue.mjs";
import { decodePng } from "./lib/png.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const i = process.argv.indexOf("--out");
const out = resolve(i > 0 ? process.argv[i + 1] : join(here, "..", "..", "build", "art"));

function checkPng(bytes, want) {
  const info = decodePng(bytes);
  if (info.width !== want.width || info.height !== want.height) {
    throw new Error(`is ${info.width} x ${info.height}, wants ${want.width} x ${want.height}`);
  }
  if (info.colorType !== 6 || info.bitDepth !== 8) throw new Error("is not 8-bit RGBA");
}

function checkSvg(file, want) {
  const text = readFileSync(file, "utf8");
  const root = /<svg\b[^>]*>/.exec(text)?.[0] ?? "";
  if (!root.includes(`viewBox="0 0 ${want.width} ${want.height}"`))
    throw new Error("wrong view box");
  // librsvg must draw it; an empty drawing is as useless to a mask as a broken file.
  const png = execFileSync("rsvg-convert", ["-f", "png", file]);
  decodePng(png);
  const drawn = execFileSync(
    "convert",
    ["png:-", "-alpha", "extract", "-format", "%[fx:mean]", "info:"],
    { input: png },
  ).toString();
  if (!(Number(drawn) > 0.02)) throw new Error("draws nothing");
}

const faults = [];
const files = [...catalogueFiles(), ...otherFiles()];
for (const want of files) {
  const file = join(out, want.path);
  try {
    if (!existsSync(file)) throw new Error("is missing");
    if (want.kind === "png") checkPng(readFileSync(file), want);
    else checkSvg(file, want);
  } catch (err) {
    faults.push(`${want.path}: ${err.message}`);
  }
}
for (const f of faults) console.error(f);
console.log(`${files.length - faults.length} of ${files.length} artwork files decode`);
process.exit(faults.length ? 1 : 0);
