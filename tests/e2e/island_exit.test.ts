// Every way out saves first: text typed into the island just before SIGTERM, Ctrl+Q or the
// window manager's close is in the database when the process has ended with 0.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { dataRoot, RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { run } from "./lib/exec.ts";
import { clickAt, key } from "./lib/input.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { typeInEditor, waitForShown } from "./lib/views.ts";
import { waitFor, within } from "./lib/wait.ts";
import { activeWindow } from "./lib/x11.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";

async function storedText(home: string): Promise<string> {
  const db = join(dataRoot(home), "pellora.db");
  const ran = await run("sqlite3", ["-readonly", db, "SELECT search_text FROM pages"]);
  return ran.code === 0 ? ran.stdout : "";
}

const ways: { name: string; leave: (rig: Rig, app: RunningApp) => Promise<void> }[] = [
  { name: "SIGTERM", leave: (_rig, app) => app.pellora.program.signal("SIGTERM") },
  { name: "Ctrl+Q", leave: (rig) => key(rig.display, "ctrl+q") },
  // The window manager's close key on the island: a close request, as a title bar gives.
  { name: "a window close", leave: closeByKey },
];

// The last characters typed were missing from the keymap and were bound to keys of their own
// just before: the window manager rebinds its own keys after each change of the map, and a
// close key pressed before it has done so reaches the island as a plain key. The press is repeated only
// when the island itself saw it, until the program has ended.
async function closeByKey(rig: Rig, app: RunningApp): Promise<void> {
  await app.driver.executeScript(`
    window.__closeKeys = 0;
    window.addEventListener("keydown", (e) => e.key === "F4" && (window.__closeKeys += 1), true);`);
  let gone = false;
  void app.pellora.program.exited.then(() => (gone = true));
  let pressed = 0;
  await waitFor("the close key to reach the window manager", async () => {
    if (gone) return true;
    const seen = await app.driver.executeScript("return window.__closeKeys").catch(() => -1);
    if (seen === pressed) {
      await key(rig.display, "alt+F4");
      pressed += 1;
    }
    return false;
  });
}

describe("island exit", { skip }, () => {
  let rig: Rig;
  before(async () => {
    rig = await Rig.start();
  });
  after(async () => {
    await rig?.stop();
  });

  for (const [n, way] of ways.entries()) {
    test(`${way.name} saves the last keys and exits with 0`, async () => {
      const app = await RunningApp.start(rig, { args: [] });
      try {
        await switchToWindow(app.driver, "main");
        await waitFor("the island to be ready", async () => {
          const root = await app.driver.findElement(By.css(".island"));
          return (await root.getAttribute("data-lifecycle")) === "normal";
        });
        const pid = await app.pellora.program.pid();
        const island = await waitForShown(
          rig.display,
          pid,
          (w) => w.title.startsWith("Pellora"),
          "the island",
        );
        await clickAt(rig.display, island.box.x + island.box.width / 2, island.box.y + 12);
        await waitFor(
          "the island to take the keyboard",
          async () => (await activeWindow(rig.display)) === island.id,
        );
        const typed = `leaving by way ${n} 再见`;
        await typeInEditor(rig.display, app.driver, typed);
        await way.leave(rig, app);
        const exit = await within("pellora to exit", app.pellora.program.exited, 30_000).catch(
          async (error: unknown) => {
            // Which window had the keys, and what the program said, tell a lost key from a
            // stuck exit.
            const active = await activeWindow(rig.display);
            const said = app.pellora.program.output();
            throw new Error(`${String(error)}; active ${active}, island ${island.id}\n${said}`);
          },
        );
        assert.equal(exit.code, 0, app.pellora.program.output());
        assert.ok((await storedText(rig.home)).includes(typed), "saved before the exit");
      } finally {
        await app.stop();
      }
    });
  }
});
