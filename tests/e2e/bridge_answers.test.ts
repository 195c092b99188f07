// The host's real answers against the results the pages declare in ui/src/bridge/commands.ts,
// read with the same description that checks the page tests' fakes: each command the pages use
// is called from a window allowed to call it, the way the pages call it, and its answer must fit
// its declared result. A command that can't be called here without ending the run, opening a
// dialog or touching the user's desktop names its reason; a command the pages gain must be
// added to one list or the other.
import assert from "node:assert/strict";
import { randomUUID } from "node:crypto";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import type { WebDriver } from "selenium-webdriver";
import { mismatch, type Shapes } from "../../ui/src/bridge/shapes.ts";
import { readShapes } from "../../ui/src/bridge/shapes-read.ts";
import { RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { key } from "./lib/input.ts";
import { openIsland } from "./lib/island.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { typeInEditor } from "./lib/views.ts";
import { waitFor } from "./lib/wait.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";
// A 1 × 1 PNG.
const DOT =
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";

interface Called {
  status: number;
  bytes: boolean;
  text: string;
}

// As the pages' bridge sends a command: a JSON record, or raw bytes given as base64.
async function call(driver: WebDriver, command: string, args: unknown): Promise<Called> {
  const raw = typeof args === "object" && args !== null && "bytes" in args;
  const script = `
    const [command, raw, body, done] = arguments;
    const bytes = raw
      ? Uint8Array.from(atob(body), (c) => c.charCodeAt(0)).buffer
      : new TextEncoder().encode(body).buffer;
    const type = raw ? "application/octet-stream" : "application/json";
    fetch("ipc://localhost/" + command, { method: "POST", body: bytes, headers: { "Content-Type": type } })
      .then(async (r) => {
        const kind = r.headers.get("Content-Type") ?? "";
        const binary = r.status === 200 && kind.startsWith("application/octet-stream");
        done({ status: r.status, bytes: binary, text: binary ? "" : await r.text() });
      }, (e) => done({ status: 0, bytes: false, text: String(e) }));`;
  const body = raw ? (args as { bytes: string }).bytes : JSON.stringify(args ?? {});
  return (await driver.executeAsyncScript(script, command, raw, body)) as Called;
}

type Args = Record<string, unknown> | { bytes: string } | undefined;
interface Context {
  pageId: string;
  page: Record<string, unknown>;
  assetId: string;
  // The page as stored now: the island may have saved it since.
  fresh: () => Promise<Record<string, unknown>>;
  // Another command's answer, asked from the window the driver is on.
  read: (command: string) => Promise<unknown>;
}

// Commands called, with their arguments. A command answers in the first window of
// `WINDOWS` that the host's grants allow it.
const CALLS: Record<string, (c: Context) => Args | Promise<Args>> = {
  session_info: () => undefined,
  storage_index: () => undefined,
  storage_page: (c) => ({ id: c.pageId }),
  storage_import: () => ({ bytes: DOT }),
  image_import: () => ({ bytes: DOT }),
  storage_thumbnail: (c) => ({ id: c.assetId, pixelWidth: 1024 }),
  appearance_get: () => undefined,
  appearance_system_theme: () => undefined,
  appearance_material_status: () => undefined,
  update_status: () => undefined,
  link_status: () => undefined,
  lifecycle_status: () => undefined,
  island_layout: () => undefined,
  settings_info: () => undefined,
  system_status: () => undefined,
  clipboard_has_files: () => undefined,
  clipboard_settings: () => undefined,
  window_controls: () => undefined,
  font_families: () => undefined,
  icon_library_list: () => undefined,
  "plugin:app|version": () => undefined,
  "plugin:window|is_maximized": () => undefined,
  "plugin:window|is_minimized": () => undefined,
  "plugin:window|outer_position": () => undefined,
  files_info: () => ({ ids: [] }),
  note_link_metadata: (c) => ({ ids: [c.pageId] }),
  note_link_query: (c) => ({ source: c.pageId, query: "", archived: false, offset: 0, live: [] }),
  note_search: () => ({ query: "words", archived: false, offset: 0 }),
  organization_maintain: () => undefined,
  agent_query: () => ({ query: "", scope: "daily", offset: 0, limit: 5, live: [] }),
  agent_document: (c) => ({ id: c.pageId, deleted: false }),
  agent_validate: (c) => ({ page: c.page }),
  note_link_confirm: (c) => ({ page: c.page, target: "no-such-page", block: "no-such-block" }),
  search_ready: () => undefined,
  clipboard_ready: () => undefined,
  preview_current: () => undefined,
  preview_prepare: () => undefined,
  // Settings set to what they are, through the settings window.
  appearance_set: async (c) => ({
    appearance: await c.read("appearance_get"),
    reselectMaterial: false,
  }),
  system_configure: async (c) =>
    ((await c.read("system_status")) as { bindings: unknown }).bindings as Args,
  system_autostart: () => ({ enabled: false }),
  update_automatic: () => ({ enabled: false }),
  link_configure: () => ({ enabled: true }),
  clipboard_configure: async (c) => ({
    limit: ((await c.read("clipboard_settings")) as { limit: number }).limit,
    confirmed: null,
  }),
  storage_save: async (c) => {
    const page = await c.fresh();
    return {
      requestId: "contract-save",
      page: { ...page, revision: (page["revision"] as number) + 1 },
    };
  },
};

// Last, since the page leaves the daily list: archived, then read from the archive.
Object.assign(CALLS, {
  organization_apply: async (c: Context) => {
    const page = await c.fresh();
    const move = { kind: "move", id: c.pageId, from: "daily", to: "archived" };
    return { change: { ...move, revision: page["revision"], blank: randomUUID() }, silent: true };
  },
  organization_list: () => ({ state: "archived", query: "", offset: 0 }),
  organization_page: (c: Context) => ({ id: c.pageId, state: "archived" }),
});

// Commands not called here, each with its reason.
const NOT_CALLED: Record<string, string> = {
  storage_finish_exit: "ends the program",
  update_install: "installs an update",
  update_download: "downloads from the update feed",
  update_check: "asks the update feed",
  files_choose: "opens the file chooser and waits for the user",
  files_paste: "reads the user's pasteboard",
  files_action: "opens, reveals or copies the user's files",
  image_drag: "starts a drag on the desktop",
  open_web_link: "opens the browser",
  preview_open: "opens the preview window",
  settings_open: "opens the settings window",
  search_open: "opens the search window",
  system_action: "moves the keyboard focus",
  system_ready: "registers the hot keys a second time",
  system_shortcut_recording: "suspends the hot keys",
  clipboard_use: "pastes into the window in front",
  collect_snapshot: "reads the user's pasteboard",
  link_click: "acts on a prompt no copy raised",
  link_collection_done: "ends a collection no copy started",
  agent_ready: "changes the agent listener's state",
  agent_progress: "answers an agent request no agent sent",
  agent_resolve: "answers an agent request no agent sent",
  agent_installation: "answers an installation prompt of the settings window",
  motion_action: "moves the island",
  configure_island: "moves the island",
  lifecycle_saved: "answers a hide the island did not ask for",
  lifecycle_idle: "tells the lifecycle the island's work is done",
  lifecycle_drag: "tells the lifecycle a drag runs",
  storage_settings: "changes the island's settings",
  organization_request: "moves the user's pages",
  organization_resolve: "answers a request no window sent",
  organization_focus: "moves the keyboard focus",
  note_link_create: "makes a page; the typed-pictures test makes one from the island",
  note_search_target: "needs a search window's session",
  search_request: "needs a search window's session",
  search_resolve: "answers a request no window sent",
  search_resize: "needs a search window's session",
  search_close: "closes the search window",
  clipboard_show: "needs a clipboard session",
  clipboard_close: "needs a clipboard session",
  clipboard_list: "needs a clipboard session",
  clipboard_layout: "needs a clipboard session",
  clipboard_material: "needs a clipboard session",
  clipboard_detail: "needs a clipboard session",
  clipboard_image: "needs a clipboard session",
  clipboard_request_access: "needs a clipboard session",
  preview_asset: "needs an open preview",
  preview_region: "needs an open preview",
  preview_press: "needs an open preview",
  preview_material: "needs an open preview",
  preview_material_stop: "needs an open preview",
  icon_library_get: "needs a library icon",
  icon_asset: "needs an imported icon",
  icon_library_import: "needs an animation file",
  icon_library_save: "needs a library icon",
  icon_library_delete: "needs a library icon",
  update_saved: "answers a hand-over no update started",
  close_window: "closes the calling window",
  dispatch: "belongs to the lab's sample",
  resume_sample: "belongs to the lab's sample",
  open_lab_window: "belongs to the lab's sample",
  "plugin:window|minimize": "minimizes the window",
  "plugin:window|toggle_maximize": "maximizes the window",
  "plugin:window|start_dragging": "needs a pressed pointer",
  window_configure: "moves the island's window",
};

const WINDOWS = ["main", "settings", "search", "clipboard", "preview"];

describe("the host's answers fit the pages' declared results", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  let shapes: Shapes;
  before(async () => {
    shapes = readShapes();
    rig = await Rig.start();
    app = await RunningApp.start(rig);
  });
  after(async () => {
    await app?.stop();
    await rig?.stop();
  });

  test("every command the pages use is called or says why not", () => {
    const declared = Object.keys(shapes.results).sort();
    const listed = [...Object.keys(CALLS), ...Object.keys(NOT_CALLED)].sort();
    assert.deepEqual(listed, declared);
  });

  test("each real answer fits its declared result", async () => {
    const grants = JSON.parse(
      readFileSync(join(import.meta.dirname, "..", "..", "config", "permissions.json"), "utf8"),
    ).windows as Record<string, string[]>;
    const { driver } = app;
    await openIsland(app);
    // A page to read: the island stores its first one once something is typed.
    await typeInEditor(rig.display, driver, "words");
    const pageId = await waitFor("a stored page", async () => {
      const index = await call(driver, "storage_index", undefined);
      return JSON.parse(index.text).pages[0]?.pageId as string | undefined;
    });
    // The clipboard window's page loads at its first opening: opened and closed as a user would.
    await key(rig.display, "ctrl+grave");
    await switchToWindow(driver, "clipboard");
    const shown = `return !!document.querySelector(".clipboard-panel.visible")`;
    await waitFor("the clipboard window shown", () => driver.executeScript(shown));
    await key(rig.display, "Escape");
    await waitFor("the clipboard window closed", async () => !(await driver.executeScript(shown)));
    await switchToWindow(driver, "main");
    const page = JSON.parse((await call(driver, "storage_page", { id: pageId })).text);
    const imported = await call(driver, "image_import", { bytes: DOT });
    const fresh = async () => JSON.parse((await call(driver, "storage_page", { id: pageId })).text);
    const assetId = JSON.parse(imported.text).assetId;
    const read = async (command: string) => JSON.parse((await call(driver, command, {})).text);
    const context: Context = { pageId, page, assetId, fresh, read };
    await call(driver, "settings_open", { section: "general" });
    await call(driver, "search_open", { archive: null, anchor: null });
    await call(driver, "preview_open", { id: context.assetId });

    const wrong: string[] = [];
    for (const [command, args] of Object.entries(CALLS)) {
      const window = WINDOWS.find((label) => grants[label]?.includes(command));
      assert.ok(window, `${command}: no window may call it`);
      await switchToWindow(driver, window);
      const answer = await call(driver, command, await args(context));
      if (answer.status !== 200) {
        wrong.push(`${command} (${window}) refused: ${answer.text}`);
        continue;
      }
      const value = answer.bytes ? new ArrayBuffer(0) : JSON.parse(answer.text || "null");
      const miss = mismatch(value, shapes.results[command]!, shapes);
      if (miss) wrong.push(`${command} (${window}): ${miss}`);
    }
    assert.deepEqual(wrong, []);
  });
});
