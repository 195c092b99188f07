// The search window, driven by real input: it opens beside the island's search button, finds a
// note as the query is typed, previews it read-only, opens it in the island with the term
// highlighted, and closes when another application takes the keyboard. Both themes are shot.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import type { WebDriver, WebElement } from "selenium-webdriver";
import { dataRoot, RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { check, run } from "./lib/exec.ts";
import { clickAt, focusWindow, key, typeText } from "./lib/input.ts";
import { callHost } from "./lib/page.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { screenshot } from "./lib/shots.ts";
import {
  clickElement,
  element,
  shownWindows,
  waitForShown,
  type ShownWindow,
} from "./lib/views.ts";
import { waitFor } from "./lib/wait.ts";
import { activeWindow, geometry, waitForWindow } from "./lib/x11.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";
const BODY = "Quarterly lighthouse notes 灯塔";
const TERM = "lighthouse";
const SEARCH_TITLE = "Pellora · 搜索";
const WATCH_HIT = `
  window.__sawSearchHit = false;
  new MutationObserver(() => {
    if (document.querySelector(".note-search-hit")) window.__sawSearchHit = true;
  }).observe(document.body, { subtree: true, childList: true, attributes: true });`;

async function stored(home: string, sql: string): Promise<string> {
  const db = join(dataRoot(home), "pellora.db");
  const ran = await run("sqlite3", ["-readonly", db, sql]);
  return ran.code === 0 ? ran.stdout : "";
}
const storedText = (home: string) => stored(home, "SELECT search_text FROM pages");

describe("search window", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  let pid = 0;
  let island: ShownWindow;
  let otherId = "";
  const driver = (): WebDriver => app.driver;

  before(async () => {
    rig = await Rig.start({ compositor: true });
    const other = rig.launch("xmessage", ["-geometry", "300x120+60+700", "another window"]);
    await other.pid();
    otherId = await waitForWindow(rig.display, { className: "^Xmessage$", onlyVisible: true });
    app = await RunningApp.start(rig);
    pid = await app.pellora.program.pid();
    await switchToWindow(driver(), "main");
    island = await waitForShown(rig.display, pid, (w) => w.title.startsWith("Pellora"), "island");
  });
  after(async () => {
    await app?.stop();
    rig?.stop();
  });

  const searchShown = async () =>
    (await shownWindows(rig.display, pid)).find((w) => w.title === SEARCH_TITLE);

  const expanded = async () =>
    (await driver().executeScript(
      `return document.querySelector(".island")?.dataset.expanded === "true"`,
    )) as boolean;

  async function openIsland(): Promise<void> {
    await switchToWindow(driver(), "main");
    if (await expanded()) {
      // Open but without the keyboard: close it with its button and open it again.
      const box = await geometry(rig.display, island.id);
      await clickElement(rig.display, box, await element(driver(), ".round-close"));
      await waitFor("the closed island", async () => ((await expanded()) ? null : true));
    }
    const box = await geometry(rig.display, island.id);
    await clickAt(rig.display, box.x + box.width / 2, box.y + 12);
    await waitFor("the open island", async () =>
      (await expanded()) && (await activeWindow(rig.display)) === island.id ? true : null,
    );
    // The search button is pressed only once the opening has come to rest.
    let last = "";
    await waitFor("the island at rest", async () => {
      const now = JSON.stringify(
        await driver().executeScript(
          "return document.querySelector('.search-launch')?.getBoundingClientRect()",
        ),
      );
      const still = now === last && now !== undefined && now !== "null";
      last = now;
      return still ? true : null;
    });
    island.box = await geometry(rig.display, island.id);
  }

  async function openSearch(): Promise<ShownWindow> {
    await switchToWindow(driver(), "main");
    const button = await element(driver(), ".search-launch");
    await clickElement(rig.display, island.box, button);
    const shown = await waitForShown(
      rig.display,
      pid,
      (w) => w.title === SEARCH_TITLE,
      "search",
    ).catch(async (error: unknown) => {
      await screenshot(rig.display, "search-not-opened");
      throw error;
    });
    await waitFor("the search window's keyboard", async () =>
      (await activeWindow(rig.display)) === shown.id ? true : null,
    );
    await switchToWindow(driver(), "search");
    return shown;
  }

  // Shots wait for the view's animations to end and two frames to reach the screen.
  async function shot(name: string): Promise<void> {
    await waitFor("the view at rest", async () =>
      (await driver().executeScript("return document.getAnimations().length === 0")) ? true : null,
    );
    await driver().executeAsyncScript(
      "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(done));",
    );
    await screenshot(rig.display, name);
  }

  // A real pointer move over a hit, which previews it.
  async function hover(search: ShownWindow, target: WebElement): Promise<void> {
    const r = (await driver().executeScript(
      `const r = arguments[0].getBoundingClientRect();
       return { x: r.x + r.width / 2, y: r.y + r.height / 2 };`,
      target,
    )) as { x: number; y: number };
    for (const dx of [-6, 0]) {
      const at = [
        String(Math.round(search.box.x + r.x + dx)),
        String(Math.round(search.box.y + r.y)),
      ];
      await check("xdotool", ["mousemove", "--sync", ...at], { env: rig.display.env });
    }
  }

  async function findAndPreview(theme: string): Promise<void> {
    // Switching the driver between views moves the keyboard, so the island is readied first.
    await switchToWindow(driver(), "main");
    await driver().executeScript(WATCH_HIT);
    let search = await openSearch();
    await element(driver(), ".query");
    // Every opening starts at the list size, also after an earlier preview grew the window.
    await waitFor("the list size", async () => {
      const drawn = (await driver().executeScript("return window.innerWidth")) as number;
      return (await searchShown())?.box.width === 500 && drawn === 500 ? true : null;
    });
    await shot(`search-recent-${theme}`);
    // A later opening keeps the earlier query: it is replaced here.
    await key(rig.display, "ctrl+a", "BackSpace");
    await typeText(rig.display, TERM);
    const result = await element(driver(), "[data-result]");
    await shot(`search-results-${theme}`);
    // A real pointer move over the hit previews it, and the window takes the details size.
    await hover(search, result);
    await element(driver(), ".preview .read-only");
    search = await waitFor("the details size", async () => {
      const now = await searchShown();
      const drawn = (await driver().executeScript("return window.innerWidth")) as number;
      return now && now.box.width > 800 && drawn > 800 ? now : null;
    });
    await driver().executeScript("return new Promise((r) => requestAnimationFrame(() => r(0)))");
    const text = await (await element(driver(), ".preview .read-only")).getText();
    assert.ok(text.includes("Quarterly"), text);
    await shot(`search-preview-${theme}`);

    // "打开便笺" hands the hit to the island, which flashes the term for a moment.
    await clickElement(rig.display, search.box, await element(driver(), ".preview .action"));
    await waitFor("the search window to close", async () => ((await searchShown()) ? null : true));
    await switchToWindow(driver(), "main");
    await waitFor("the term highlighted in the island", async () =>
      (await driver().executeScript("return window.__sawSearchHit === true")) ? true : null,
    );
    await waitFor("the island's keyboard", async () =>
      (await activeWindow(rig.display)) === island.id ? true : null,
    );
    await shot(`search-opened-${theme}`);
  }

  test("finds, previews and opens a note; another window's focus closes it", async () => {
    await openIsland();
    await typeText(rig.display, BODY);
    await waitFor("the note saved", async () =>
      (await storedText(rig.home)).includes(TERM) ? true : null,
    );
    await findAndPreview("dark");

    // Ctrl+F opens it again; clicking another application's window closes it.
    await key(rig.display, "ctrl+f");
    await waitForShown(rig.display, pid, (w) => w.title === SEARCH_TITLE, "search by Ctrl+F");
    await focusWindow(rig.display, otherId);
    await waitFor("the search window to close on blur", async () =>
      (await searchShown()) ? null : true,
    );
  });

  test("looks the same in the light theme", async () => {
    await switchToWindow(driver(), "main");
    const opened = await callHost(driver(), "settings_open", { section: "appearance" });
    assert.equal(opened.status, 200, opened.text);
    await switchToWindow(driver(), "settings");
    const current = JSON.parse((await callHost(driver(), "appearance_get")).text);
    const saved = await callHost(driver(), "appearance_set", {
      appearance: { ...current, theme: "light" },
      reselectMaterial: false,
    });
    assert.equal(saved.status, 200, saved.text);
    const settings = await waitForShown(
      rig.display,
      pid,
      (w) => w.title.includes("设置"),
      "settings",
    );
    await check("xdotool", ["windowunmap", settings.id], { env: rig.display.env });
    await switchToWindow(driver(), "main");
    await waitFor("the light island", async () =>
      (await driver().executeScript("return document.documentElement.dataset.theme")) === "light"
        ? true
        : null,
    );
    await openIsland();
    await findAndPreview("light");
  });
  test("a linked page comes with its link, whose title follows it into the preview", async () => {
    await openIsland();
    // "/page" at the end of the note makes a linked page and opens it on its title.
    await key(rig.display, "ctrl+End", "Return");
    await typeText(rig.display, "/page");
    await element(driver(), ".note-menu-item.highlighted");
    await key(rig.display, "Return");
    await waitFor("the new page's title field", async () =>
      (await driver().executeScript(
        "return document.activeElement?.classList.contains('note-title')",
      ))
        ? true
        : null,
    );
    await typeText(rig.display, "Beacon");
    await waitFor("the linked page stored with its title", async () =>
      (await stored(rig.home, "SELECT title FROM pages")).includes("Beacon") ? true : null,
    );
    assert.match(await stored(rig.home, "SELECT document_json FROM pages"), /noteLink/);

    const search = await openSearch();
    await key(rig.display, "ctrl+a", "BackSpace");
    await typeText(rig.display, TERM);
    const result = await element(driver(), "[data-result]");
    await hover(search, result);
    const line = await element(driver(), ".preview .note-link-line");
    await waitFor("the link's title", async () =>
      (await line.getText()).includes("Beacon") ? true : null,
    );
    await shot("search-note-link-light");
  });
});
