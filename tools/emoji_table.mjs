#!/usr/bin/env node
// Writes the emoji table as C++ string literals, one spelling a line, sorted bytewise: every
// emoji of the pinned emoji data package (skin-tone variants each an emoji of their own) in each
// spelling the data lists for it, with and without U+FE0F. Usage: emoji_table.mjs DATA OUT
import { readFileSync, writeFileSync } from "node:fs";

const [data, out] = process.argv.slice(2);
const table = JSON.parse(readFileSync(data, "utf8"));
const text = (unified) =>
  String.fromCodePoint(...unified.split("-").map((hex) => Number.parseInt(hex, 16)));

const emoji = [];
for (const entry of table) {
  const variants = [entry, ...Object.values(entry.skin_variations ?? {})];
  for (const variant of variants) {
    emoji.push([variant.unified, variant.non_qualified].filter((u) => typeof u === "string"));
  }
}
const spellings = [...new Set(emoji.flat().map(text))]
  .map((s) => Buffer.from(s, "utf8"))
  .sort(Buffer.compare);
const literal = (bytes) => `"${[...bytes].map((b) => `\\x${b.toString(16).padStart(2, "0")}`).join("")}",`;
const header = `// ${emoji.length} emoji, ${spellings.length} spellings; generated, do not edit.\n`;
writeFileSync(out, header + spellings.map(literal).join("\n") + "\n");
