// The application's own pictures are drawn by tools/artwork at build time, not committed. This
// plugin draws them when they are missing or older than their drawings, and serves them under
// /assets/ with their relative paths: in the build as files of the bundle, in development from
// the art folder. The single-colour glyphs are not files: the pages draw them inline, from the
// module that `glyphs()` writes out of the same drawings.
import { execFileSync } from "node:child_process";
import { existsSync, readdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { join, relative, resolve, sep } from "node:path";
import { pathToFileURL } from "node:url";
import type { Plugin } from "vite";

const FAMILIES = ["mark", "sample", "studio", "companions", "animals"];
const root = resolve(import.meta.dirname, "..");
const tool = join(root, "tools", "artwork");
const artDir = resolve(process.env.PELLORA_ART_DIR ?? join(root, "build", "art"));
const stamp = join(artDir, ".drawn");

function filesBelow(dir: string): string[] {
  if (!existsSync(dir)) return [];
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    if (entry.name.startsWith(".")) return [];
    const path = join(dir, entry.name);
    return entry.isDirectory() ? filesBelow(path) : [path];
  });
}

function newest(files: string[]): number {
  return Math.max(0, ...files.map((file) => statSync(file).mtimeMs));
}

// Draws the pictures again when a drawing changed since the last run; false without the tool.
function ensureArt(): boolean {
  if (!existsSync(join(tool, "build.mjs"))) return existsSync(stamp);
  const drawings = newest(filesBelow(tool));
  if (existsSync(stamp) && statSync(stamp).mtimeMs >= drawings) return true;
  execFileSync(process.execPath, [join(tool, "build.mjs"), "--out", artDir], { stdio: "inherit" });
  writeFileSync(stamp, "");
  return true;
}

function pictures(): string[] {
  return FAMILIES.flatMap((family) => filesBelow(join(artDir, family)));
}

const assetName = (file: string) => relative(artDir, file).split(sep).join("/");

export function art(): Plugin {
  let ready = false;
  return {
    name: "pellora-art",
    buildStart() {
      ready = ensureArt();
      if (!ready) this.warn("tools/artwork is missing: the bundle carries no pictures");
    },
    transformIndexHtml: () => [
      {
        tag: "link",
        attrs: { rel: "icon", type: "image/png", href: "/assets/mark/pellora-mark.png" },
        injectTo: "head",
      },
    ],
    generateBundle() {
      if (!ready) return;
      for (const file of pictures()) {
        const fileName = `assets/${assetName(file)}`;
        this.emitFile({ type: "asset", fileName, source: readFileSync(file) });
      }
    },
    configureServer(server) {
      server.middlewares.use("/assets", (request, response, next) => {
        const path = decodeURIComponent((request.url ?? "").split("?")[0] ?? "");
        const file = resolve(artDir, "." + path);
        const family = path.split("/")[1] ?? "";
        if (!FAMILIES.includes(family) || !file.startsWith(artDir + sep) || !existsSync(file)) {
          next();
          return;
        }
        response.setHeader("Content-Type", file.endsWith(".svg") ? "image/svg+xml" : "image/png");
        response.end(readFileSync(file));
      });
    },
  };
}

const GLYPHS = "virtual:glyphs";

// Each glyph's drawing without its document, in the current colour: an id to SVG markup, empty
// without the tool.
async function glyphMarkup(): Promise<Record<string, string>> {
  const drawings = join(tool, "src", "glyphs.mjs");
  if (!existsSync(drawings)) return {};
  const { glyphIds, glyphSvg } = (await import(pathToFileURL(drawings).href)) as {
    glyphIds: () => string[];
    glyphSvg: (id: string) => string;
  };
  return Object.fromEntries(
    glyphIds().map((id) => {
      const inner = /^<svg[^>]*>(.*)<\/svg>\s*$/s.exec(glyphSvg(id))?.[1] ?? "";
      return [id, inner.replaceAll('"#000"', '"currentColor"')];
    }),
  );
}

export function glyphs(): Plugin {
  return {
    name: "pellora-glyphs",
    resolveId: (id) => (id === GLYPHS ? `\0${id}` : null),
    async load(id) {
      return id === `\0${GLYPHS}` ? `export default ${JSON.stringify(await glyphMarkup())};` : null;
    },
  };
}
