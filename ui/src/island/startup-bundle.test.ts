// The island draws its pill before the editor exists: nothing the view or the entry module (which
// brings the view along) imports statically may reach the editor's framework, or its whole bundle
// would load and run before the first layout.
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { describe, expect, it } from "vitest";

const SRC = resolve(__dirname, "..");
const EDITOR_PACKAGES = /^(@tiptap\/|prosemirror-)/;
// Value imports and re-exports; `import type` and dynamic `import()` bring no code along.
const STATIC = /^\s*(?:import|export)\s+(?!type\b)(?:[^;"]*?\sfrom\s+)?"([^"]+)"/gm;

function resolveModule(from: string, specifier: string): string | null {
  const base = join(dirname(from), specifier);
  for (const path of [base, `${base}.ts`, join(base, "index.ts")])
    if (existsSync(path) && /\.(ts|svelte)$/.test(path)) return path;
  return null;
}

// Every package that `entry` reaches through static imports of our own modules.
function staticPackages(entry: string): Set<string> {
  const packages = new Set<string>();
  const seen = new Set<string>();
  const queue = [join(SRC, entry)];
  while (queue.length) {
    const file = queue.pop()!;
    if (seen.has(file)) continue;
    seen.add(file);
    for (const [, specifier] of readFileSync(file, "utf8").matchAll(STATIC)) {
      if (!specifier!.startsWith(".")) {
        packages.add(specifier!);
        continue;
      }
      // Stylesheets and pictures hold no script.
      if (/\.(css|svg|png)$/.test(specifier!)) continue;
      const path = resolveModule(file, specifier!);
      if (!path) throw new Error(`${file}: cannot resolve ${specifier}`);
      queue.push(path);
    }
  }
  return packages;
}

const editorCode = (packages: Set<string>) => [...packages].filter((p) => EDITOR_PACKAGES.test(p));

describe("the island's start-up bundle", () => {
  it("holds no editor code, which the editor's own chunk brings", () => {
    expect(editorCode(staticPackages("island/IslandView.svelte"))).toEqual([]);
    expect(editorCode(staticPackages("router.ts"))).toEqual([]);
    expect(editorCode(staticPackages("editor/Editor.svelte"))).toContain("@tiptap/core");
  });
});

// Every dynamic import of the editor's code goes through one module, so that the bundler makes one
// chunk of the editor and its libraries: an import of a single editor file from elsewhere would
// split the libraries off into a chunk that the editor's chunk has to ask for in a second round.
function dynamicEditorImports(dir: string, found: string[] = []): string[] {
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) dynamicEditorImports(path, found);
    else if (/\.(ts|svelte)$/.test(entry.name) && !entry.name.endsWith(".test.ts"))
      for (const [, specifier] of readFileSync(path, "utf8").matchAll(/import\("([^"]+)"\)/g))
        if (resolve(dirname(path), specifier!).startsWith(join(SRC, "editor")))
          found.push(`${path.slice(SRC.length + 1)} → ${specifier}`);
  }
  return found;
}

describe("the editor's chunk", () => {
  it("is reached only through the editor bundle", () => {
    const imports = dynamicEditorImports(SRC);
    expect(imports.length).toBeGreaterThan(0);
    for (const line of imports) expect(line).toMatch(/→ (\.\.?\/)+(editor\/)?bundle$/);
  });
});
