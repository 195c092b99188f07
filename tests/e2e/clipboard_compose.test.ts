// The clipboard history's search under a real input method (ibus with its pinyin engine): the
// letters of a composition still under way filter nothing, and the committed characters do.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { dataRoot, RunningApp } from "./lib/app.ts";
import { xclipCopy } from "./lib/clipboard.ts";
import { switchToWindow } from "./lib/driver.ts";
import { run } from "./lib/exec.ts";
import { key, typeText } from "./lib/input.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { screenshot } from "./lib/shots.ts";
import { waitFor } from "./lib/wait.ts";

const ibus = existsSync("/usr/bin/ibus-daemon") && existsSync("/usr/libexec/ibus-engine-libpinyin");
const skip = !pelloraBuilt()
  ? "pellora is not built"
  : ibus
    ? false
    : "ibus with its pinyin engine is not installed";
const COPIES = ["你好 from a note", "nine lives", "other words"];

async function history(home: string): Promise<string[]> {
  const db = join(dataRoot(home), "clipboard-history", "history.db");
  const ran = await run("sqlite3", ["-readonly", db, "SELECT text FROM entries"]);
  return ran.code === 0 ? ran.stdout.split("\n").filter((line) => line !== "") : [];
}

describe("clipboard search under an input method", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  before(async () => {
    rig = await Rig.start();
    const daemon = rig.launch("/usr/bin/ibus-daemon", [
      "--panel=disable",
      "--emoji-extension=disable",
      "--cache=none",
    ]);
    await daemon.pid();
    // Setting the engine can report a failure that it doesn't have: what counts is the engine
    // the daemon then names.
    await waitFor("the pinyin engine to be chosen", async () => {
      await run("ibus", ["engine", "libpinyin"], { env: rig.env() });
      const ran = await run("ibus", ["engine"], { env: rig.env() });
      return ran.stdout.trim() === "libpinyin";
    });
    app = await RunningApp.start(rig, { args: [], env: { GTK_IM_MODULE: "ibus" } });
    await switchToWindow(app.driver, "main");
    for (const text of COPIES) {
      await waitFor(
        `"${text}" in the history`,
        async () => {
          xclipCopy(rig, "UTF8_STRING", text);
          return (await history(rig.home)).includes(text);
        },
        { timeoutMs: 60_000, intervalMs: 2_000 },
      );
    }
  });
  after(async () => {
    await app?.stop();
    await rig?.stop();
  });

  test("a composition filters nothing until its characters are committed", async () => {
    await key(rig.display, "ctrl+grave");
    await switchToWindow(app.driver, "clipboard");
    const state = () =>
      app.driver.executeScript<{ value: string; busy: string; rows: string[] }>(`
        const rows = [...document.querySelectorAll(".entry .text")].map((e) => e.textContent);
        return {
          value: document.querySelector(".search-field input")?.value ?? "",
          busy: document.querySelector("[aria-busy]")?.getAttribute("aria-busy") ?? "",
          rows,
        };`);
    // A capture's late notice can still refresh the list: start from a settled one.
    await waitFor("the whole list, settled", async () => {
      const now = await state();
      return now.rows.length === COPIES.length && now.busy === "false";
    });
    await waitFor("the keys in the clipboard window", async () => {
      // The clipboard window is the one 440 pixels high.
      const focus = await run("xdotool", ["getwindowfocus", "getwindowgeometry"], {
        env: rig.display.env,
      });
      return /Geometry: \d+x440/.test(focus.stdout);
    });
    // The input method takes keys only once its context has the newly focused field; a letter
    // that comes before goes in as itself. Such a letter is taken out and typed again.
    await app.driver.executeScript(`
      window.__compositions = 0;
      document.querySelector(".search-field input")
        .addEventListener("compositionstart", () => (window.__compositions += 1));`);
    const composed = async () =>
      (await app.driver.executeScript<number>("return window.__compositions")) > 0;
    await waitFor(
      "the input method to take the first letter",
      async () => {
        await typeText(rig.display, "n");
        const arrived = await waitFor(
          "the first letter",
          async () => ((await composed()) ? "composing" : (await state()).value === "n" && "plain"),
          { timeoutMs: 5_000 },
        );
        if (arrived === "composing") return true;
        await key(rig.display, "BackSpace");
        await waitFor("the letter taken out", async () => (await state()).value === "");
        return false;
      },
      { intervalMs: 500 },
    );
    await typeText(rig.display, "i");
    // The engine shows its first guess in the field while it composes.
    const composing = await waitFor("the composition in the field", async () => {
      const now = await state();
      return now.value !== "" ? now : undefined;
    }).catch(async (error: Error) => {
      await screenshot(rig.display, "clipboard-composing-failed");
      throw new Error(`${error.message}: ${JSON.stringify(await state())}`);
    });
    await screenshot(rig.display, "clipboard-composing");
    // Whatever refresh is under way, the list it settles on is not filtered by the composition.
    const settled = await waitFor("the list settled under the composition", async () => {
      const now = await state();
      return now.busy === "false" ? now : undefined;
    });
    assert.equal(settled.value, composing.value);
    assert.equal(settled.rows.length, COPIES.length, settled.rows.join("|"));
    await key(rig.display, "space");
    const committed = await waitFor("the committed characters to filter", async () => {
      const now = await state();
      return now.value === "你" && now.busy === "false" && now.rows.length === 1 ? now : undefined;
    });
    assert.deepEqual(committed.rows, ["你好 from a note"]);
    await screenshot(rig.display, "clipboard-composed");
  });
});
