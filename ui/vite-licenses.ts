// The notices of the components the application ships, read at build time: the packages the
// pages bundle (the production dependencies, followed through node_modules) and the system
// libraries the program links (their Debian copyright files). Two modules: the names and
// licence kinds, small enough for the search index, and the full texts, loaded on demand.
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import type { Plugin } from "vite";

export interface Notice {
  name: string;
  kind: string;
  attribution: string;
  text: string;
}

const ui = resolve(import.meta.dirname);
const DOCS = "/usr/share/doc";

// The linked system libraries: shown name, licence kind, Debian package that carries the notice.
const LIBRARIES: [string, string, string][] = [
  ["GTK 3", "LGPL-2.1+", "libgtk-3-0"],
  ["GLib", "LGPL-2.1+", "libglib2.0-0"],
  ["WebKitGTK", "LGPL-2.1+ / BSD", "libwebkit2gtk-4.1-0"],
  ["cairo", "LGPL-2.1 / MPL-1.1", "libcairo2"],
  ["Xlib", "MIT/X11", "libx11-6"],
  ["libxcb", "MIT/X11", "libxcb1"],
  ["libXi", "MIT/X11", "libxi6"],
  ["Ayatana AppIndicator", "LGPL-2.1 / LGPL-3", "libayatana-appindicator3-1"],
  ["SQLite", "Public Domain", "libsqlite3-0"],
  ["ICU", "Unicode-3.0", "libicu72"],
  ["nlohmann/json", "MIT", "nlohmann-json3-dev"],
  ["fmt", "MIT", "libfmt9"],
  ["CLI11", "BSD-3-Clause", "libcli11-dev"],
  ["libpng", "libpng-2.0", "libpng16-16"],
  ["libjpeg-turbo", "IJG / BSD-3-Clause", "libjpeg62-turbo"],
  ["libwebp", "BSD-3-Clause", "libwebp7"],
  ["GIFLIB", "MIT", "libgif7"],
  ["libexif", "LGPL-2.1+", "libexif12"],
  ["GdkPixbuf", "LGPL-2.1+", "libgdk-pixbuf-2.0-0"],
  ["Expat", "MIT", "libexpat1"],
  ["librsvg", "LGPL-2.1+", "librsvg2-2"],
  ["libsodium", "ISC", "libsodium23"],
  ["libcurl", "curl", "libcurl4"],
  ["OpenSSL", "Apache-2.0", "libssl3"],
  ["libarchive", "BSD-2-Clause", "libarchive13"],
  ["libplist", "LGPL-2.1+", "libplist3"],
  ["Brotli", "MIT", "libbrotli1"],
  ["Fontconfig", "MIT-like", "libfontconfig1"],
];

function readJson(path: string): Record<string, unknown> {
  return JSON.parse(readFileSync(path, "utf8")) as Record<string, unknown>;
}

function licenseFile(dir: string): string {
  const name = readdirSync(dir).find((file) => /^(licen[cs]e|copying)(\.|$)/i.test(file));
  return name ? readFileSync(join(dir, name), "utf8").trim() : "";
}

// npm packages whose data the host build compiles in: the emoji table.
const BUILD_DATA = ["emojibase-data"];

// Every package reachable from the page's production dependencies, and the build's data
// packages, each once, by name.
function bundledPackages(): Notice[] {
  const seen = new Map<string, Notice>();
  const visit = (name: string) => {
    if (seen.has(name)) return;
    const dir = join(ui, "node_modules", name);
    if (!existsSync(join(dir, "package.json"))) return;
    const manifest = readJson(join(dir, "package.json"));
    const text = licenseFile(dir);
    const version = String(manifest.version ?? "");
    seen.set(name, {
      name,
      kind: String(manifest.license ?? "见许可文本"),
      attribution: `${name} ${version}`.trim(),
      text,
    });
    const deps = (manifest.dependencies ?? {}) as Record<string, string>;
    Object.keys(deps).forEach(visit);
  };
  const root = readJson(join(ui, "package.json"));
  Object.keys((root.dependencies ?? {}) as Record<string, string>).forEach(visit);
  BUILD_DATA.forEach(visit);
  return [...seen.values()].filter((notice) => notice.text !== "");
}

function systemLibraries(): Notice[] {
  return LIBRARIES.flatMap(([name, kind, pkg]) => {
    const path = join(DOCS, pkg, "copyright");
    if (!existsSync(path)) return [];
    const text = readFileSync(path, "utf8").trim();
    return [{ name, kind, attribution: `Debian ${pkg}`, text }];
  });
}

const NAMES = "virtual:license-names";
const TEXTS = "virtual:license-texts";

export function licenses(): Plugin {
  let notices: Notice[] | null = null;
  const all = () => (notices ??= [...bundledPackages(), ...systemLibraries()]);
  return {
    name: "pellora-licenses",
    resolveId(id) {
      return id === NAMES || id === TEXTS ? `\0${id}` : null;
    },
    load(id) {
      if (id === `\0${NAMES}`) {
        const names = all().map(({ name, kind }) => ({ name, kind }));
        return `export default ${JSON.stringify(names)};`;
      }
      if (id === `\0${TEXTS}`) return `export default ${JSON.stringify(all())};`;
      return null;
    },
  };
}
