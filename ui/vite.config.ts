import { svelte } from "@sveltejs/vite-plugin-svelte";
import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";
import { art, glyphs } from "./vite-art.ts";
import { licenses } from "./vite-licenses.ts";

// One entry page for every window; the host embeds dist/ and serves it under a policy that admits
// only the bundle's own module scripts, so nothing may be inlined into the page.
export default defineConfig(({ mode }) => ({
  plugins: [svelte(), licenses(), glyphs(), mode === "test" ? [] : art()],
  base: "/",
  build: {
    outDir: "dist",
    assetsDir: "assets",
    assetsInlineLimit: 0,
    // No module preloads: the views' cache keeps no finished response, so every preloaded module
    // was fetched a second time by the import itself. Stylesheets of lazy chunks still load.
    modulePreload: false,
    target: "safari16",
    emptyOutDir: true,
    // The licence notices are one large chunk, loaded only with their page.
    chunkSizeWarningLimit: 800,
    rolldownOptions: {
      // Drawing the pictures is the slow part of a fresh build, and expected to be.
      checks: { pluginTimings: false },
      // No chunk groups: the modules every view shares (the framework's runtime, the bridge) then
      // stay in the entry's own chunk, which the page loads in one request instead of a second
      // round after the entry has been read.

      // Text beyond ASCII as escapes: the web view then keeps each module's source in one byte a
      // character, not two, for as long as the page lives.
      output: { minify: { compress: true, mangle: true, codegen: { asciiOnly: true } } },
    },
  },
  server: { host: "127.0.0.1", port: 1420, strictPort: true },
  resolve: {
    // The bubble menu imports the table library only to recognise a table cell selection,
    // which this schema never makes.
    alias: {
      "@tiptap/pm/tables": fileURLToPath(new URL("./src/editor/no-tables.ts", import.meta.url)),
    },
    // Components mount in jsdom under test, so resolve the framework's browser build there.
    ...(mode === "test" && { conditions: ["browser"] }),
  },
  test: {
    environment: "jsdom",
    include: ["src/**/*.test.ts"],
    globalSetup: ["src/bridge/shapes-setup.ts"],
    // A deadline, not a wait: whole views mount in jsdom, which a loaded machine slows down.
    testTimeout: 30_000,
  },
}));
