// Screenshots of the whole screen (what the compositor shows) or of one window, as PNG files in
// the shots folder: PELLORA_E2E_SHOTS, else build/e2e-shots in the checkout.
import { mkdirSync, readFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { check } from "./exec.ts";
import type { Display } from "./display.ts";

const checkout = resolve(dirname(fileURLToPath(import.meta.url)), "../../..");

export function shotsDir(): string {
  const dir = process.env.PELLORA_E2E_SHOTS ?? join(checkout, "build", "e2e-shots");
  mkdirSync(dir, { recursive: true });
  return dir;
}

function fileFor(name: string): string {
  return join(shotsDir(), `${name.replace(/[^A-Za-z0-9._-]+/g, "-")}.png`);
}

export async function screenshot(display: Display, name: string): Promise<string> {
  const file = fileFor(name);
  await check("import", ["-display", display.name, "-window", "root", file], { env: display.env });
  return file;
}

export async function windowShot(display: Display, id: string, name: string): Promise<string> {
  const file = fileFor(name);
  await check("import", ["-display", display.name, "-window", id, file], { env: display.env });
  return file;
}

export function pngSize(file: string): { width: number; height: number } {
  const bytes = readFileSync(file);
  if (bytes.toString("latin1", 1, 4) !== "PNG") throw new Error(`${file} is not a PNG`);
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

// The colour of one pixel as "r,g,b" (0-255), read by ImageMagick.
export async function pixel(file: string, x: number, y: number): Promise<string> {
  const text = await check("convert", [file, "-crop", `1x1+${x}+${y}`, "-depth", "8", "txt:-"]);
  const match = /\((\d+),(\d+),(\d+)/.exec(text.split("\n")[1] ?? "");
  if (!match) throw new Error(`no pixel at ${x},${y} in ${file}`);
  return `${match[1]},${match[2]},${match[3]}`;
}

// Number of distinct colours in the image: 1 means a blank picture.
export async function colourCount(file: string): Promise<number> {
  return Number((await check("identify", ["-format", "%k", file])).trim());
}
