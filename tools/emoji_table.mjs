#!/usr/bin/env node
// Writes the emoji table as C++ string literals, one spelling a line, sorted bytewise: every
// emoji of the pinned emoji data package (skin-tone variants each an emoji of their own) in each
// spelling the data lists for it, with and without U+FE0F; text-presentation forms (U+FE0E) are
// not emoji spellings. Usage: emoji_table.mjs PACKAGE_DIR OUT
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const [dir, out] = process.argv.slice(2);
const read = (file) => JSON.parse(readFileSync(join(dir, file), "utf8"));
const entries = read("en/data.json");
// Each emoji's spellings as hex code lists, keyed by its code list (a single code point without
// its variation selector).
const variants = read("meta/hexcodes.json");
const bare = (hexcode) =>
  hexcode
    .split("-")
    .filter((hex) => hex !== "FE0F" && hex !== "FE0E")
    .join("-");
const text = (hexcode) =>
  String.fromCodePoint(...hexcode.split("-").map((hex) => Number.parseInt(hex, 16)));

const emoji = [];
for (const entry of entries) {
  for (const variant of [entry, ...(entry.skins ?? [])]) {
    const listed = Object.keys(variants[variant.hexcode] ?? variants[bare(variant.hexcode)] ?? {});
    emoji.push([variant.hexcode, ...listed.filter((hexcode) => !hexcode.includes("FE0E"))]);
  }
}
const spellings = [...new Set(emoji.flat().map(text))]
  .map((s) => Buffer.from(s, "utf8"))
  .sort(Buffer.compare);
const literal = (bytes) => `"${[...bytes].map((b) => `\\x${b.toString(16).padStart(2, "0")}`).join("")}",`;
const header = `// ${emoji.length} emoji, ${spellings.length} spellings; generated, do not edit.\n`;
writeFileSync(out, header + spellings.map(literal).join("\n") + "\n");
