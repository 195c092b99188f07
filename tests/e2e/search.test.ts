// The search window, driven by real input: it opens beside the island's search button, finds a
// note as the query is typed, previews it read-only, opens it in the island with the term
// highlighted, and closes when another application takes the keyboard. Both themes are shot.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { By, type WebDriver, type WebElement } from "selenium-webdriver";
import { companion } from "./lib/agent.ts";
import { dataRoot, RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { check, run } from "./lib/exec.ts";
import { clickAt, focusWindow, key, typeText } from "./lib/input.ts";
import { callHost } from "./lib/page.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { SEARCH_TITLE, SearchRig } from "./lib/search.ts";
import { clickElement, element, waitForShown, type ShownWindow } from "./lib/views.ts";
import { waitFor } from "./lib/wait.ts";
import { activeWindow, waitForWindow } from "./lib/x11.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";
const BODY = "Quarterly lighthouse notes 灯塔";
const TERM = "lighthouse";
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
    rig2 = new SearchRig(rig, app, pid, island);
  });
  after(async () => {
    await app?.stop();
    rig?.stop();
  });

  let rig2: SearchRig;
  const searchShown = () => rig2.searchShown();
  const openIsland = () => rig2.openIsland();
  const openSearch = () => rig2.openSearch();
  const shot = (name: string) => rig2.shot(name);
  const hover = (search: ShownWindow, target: WebElement) => rig2.hover(search, target);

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

    // Escape, and then the back button, show the results again with the hit focused, at the
    // list size; only a new move over the hit previews it again.
    for (const back of ["Escape", "the back button"]) {
      if (back === "Escape") await key(rig.display, "Escape");
      else await clickElement(rig.display, search.box, await element(driver(), ".preview-back"));
      const listed = await waitFor(`the results after ${back}`, async () => {
        const now = await searchShown();
        const results = await driver().executeScript(
          `return !document.querySelector(".preview") &&
             document.activeElement?.hasAttribute("data-result")`,
        );
        return results && now?.box.width === 500 ? now : null;
      });
      await hover(listed, await element(driver(), "[data-result]"));
      search = await waitFor(`the preview again after ${back}`, async () => {
        const now = await searchShown();
        return now &&
          now.box.width > 800 &&
          (await driver().findElements(By.css(".preview"))).length
          ? now
          : null;
      });
    }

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

    // An agent renames the linked page while the preview shows it: the chip follows.
    const row = await stored(
      rig.home,
      "SELECT page_id, revision FROM pages WHERE title = 'Beacon'",
    );
    const [linked, revision] = row.trim().split("|");
    const renamed = await companion(rig.env(), [
      "rename",
      "--id",
      linked,
      "--revision",
      revision,
      "--title",
      "Beacon North",
    ]);
    assert.equal(renamed.answer?.state, "saved", renamed.stdout + renamed.stderr);
    assert.ok(await searchShown(), "the search window stays open");
    await waitFor("the renamed link", async () =>
      (await line.getText()).includes("Beacon North") ? true : null,
    );
    await shot("search-note-link-renamed");

    // Deleted from the island's page menu, the linked page's chip says so.
    const open = (await searchShown())!;
    await clickElement(rig.display, open.box, await element(driver(), '[aria-label="关闭搜索"]'));
    await rig2.waitClosed("the search window to close by its button");
    await openIsland();
    const dot = await element(driver(), '.note-pager .dots button[aria-current="page"]');
    const r = (await driver().executeScript(
      "const r = arguments[0].getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2];",
      dot,
    )) as [number, number];
    await clickAt(rig.display, island.box.x + r[0], island.box.y + r[1], 3);
    await element(driver(), ".page-tools");
    const items = await driver().findElements(By.css(".page-tools button"));
    const remove = (
      await Promise.all(items.map(async (b) => ((await b.getText()).trim() === "删除" ? b : null)))
    ).find((b) => b !== null);
    assert.ok(remove, "the page menu's delete");
    await clickElement(rig.display, island.box, remove);
    await waitFor("the linked page deleted", async () =>
      (await stored(rig.home, `SELECT state FROM pages WHERE page_id = '${linked}'`)).trim() ===
      "deleted"
        ? true
        : null,
    );
    const again = await openSearch();
    await key(rig.display, "ctrl+a", "BackSpace");
    await typeText(rig.display, TERM);
    await hover(again, await element(driver(), "[data-result]"));
    const gone = await element(driver(), ".preview .note-link-line");
    await waitFor("the deleted link", async () =>
      (await gone.getText()).includes("便笺已删除") ? true : null,
    );
    await shot("search-note-link-deleted");
  });
});
