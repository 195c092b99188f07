// What reached the disk, and the checks every saving test ends with: the notes' stored text
// read straight from the database, a page read through the real companion, and a quit by
// SIGTERM that must end the program cleanly and soon.
import assert from "node:assert/strict";
import { join } from "node:path";
import { answered, companion } from "./agent.ts";
import { dataRoot, type RunningApp } from "./app.ts";
import { run } from "./exec.ts";
import type { WebDriver } from "selenium-webdriver";
import { key } from "./input.ts";
import type { Rig } from "./rig.ts";
import { typeInEditor } from "./views.ts";
import { waitFor, within } from "./wait.ts";

export const QUIT_MS = 3000;

export const databaseOf = (rig: Rig) => join(dataRoot(rig.home), "pellora.db");

// Every page's stored plain text, in list order, one page a line.
export async function storedText(rig: Rig): Promise<string> {
  const sql = "SELECT search_text FROM pages ORDER BY position";
  return (await run("sqlite3", ["-readonly", databaseOf(rig), sql])).stdout;
}

export async function pageIds(rig: Rig, state = "daily"): Promise<string[]> {
  const sql = `SELECT page_id FROM pages WHERE state = '${state}' ORDER BY position`;
  const ran = await run("sqlite3", ["-readonly", databaseOf(rig), sql]);
  return ran.stdout.split("\n").filter(Boolean);
}

// The page's text as an agent reads it from the running program.
export async function companionText(rig: Rig, id: string): Promise<string> {
  const page = answered(await companion(rig.env(), ["read", "--id", id]), "read");
  return String(page.text);
}

// SIGTERM goes through the save-and-exit gate: the program saves, then ends with status 0.
export async function quitSoon(app: RunningApp): Promise<void> {
  await app.pellora.program.signal("SIGTERM");
  const exit = await within("pellora to end on SIGTERM", app.pellora.program.exited, QUIT_MS);
  assert.equal(exit.code, 0, app.pellora.program.output());
}

// Types at the end of the note in the island's editor (or of the caret's line, with "End"),
// once the caret is in it.
export async function typeAtEnd(
  rig: Rig,
  driver: WebDriver,
  text: string,
  end = "ctrl+End",
): Promise<void> {
  await waitFor("the caret in the editor", () =>
    driver.executeScript("return document.activeElement?.closest('.ProseMirror') != null"),
  );
  await key(rig.display, end);
  await typeInEditor(rig.display, driver, text);
}
