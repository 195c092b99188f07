// The search window over many notes and beside the island's lifecycle, with real input: hits
// come 50 a page, archived hits are previewed and moved back, an archived page opens on its
// own, and the window goes when the island hides under a full-screen window or the user
// presses in the island.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { dataRoot, RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { check, run } from "./lib/exec.ts";
import { clickAt, focusWindow, key, typeText } from "./lib/input.ts";
import { callHost } from "./lib/page.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { SearchRig } from "./lib/search.ts";
import { clickElement, element, waitForShown } from "./lib/views.ts";
import { waitFor } from "./lib/wait.ts";
import { geometry, mapFullScreen, waitForWindow } from "./lib/x11.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";
const PAGES = 56;
const ARCHIVED = "harbour-55";

async function stateOf(home: string, id: string): Promise<string> {
  const db = join(dataRoot(home), "pellora.db");
  const ran = await run("sqlite3", [
    "-readonly",
    db,
    `SELECT state FROM pages WHERE page_id='${id}'`,
  ]);
  return ran.stdout.trim();
}

describe("search window pages and lifecycle", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  let s: SearchRig;
  let otherId = "";
  const driver = () => app.driver;
  const results = async () => (await driver().findElements(By.css("[data-result]"))).length;
  const host = async (command: string, args: unknown) => {
    const answer = await callHost(driver(), command, args);
    assert.equal(answer.status, 200, `${command}: ${answer.text}`);
    return answer.text === "" ? null : JSON.parse(answer.text);
  };

  // Pages stored behind the island's back, from its own window: only the search reads them.
  async function seed(): Promise<void> {
    // The first page, typed into the island, lends its stored document's shape.
    await s.openIsland();
    await typeText(rig.display, "first page");
    const index = await waitFor("the first page stored", async () => {
      const now = await host("storage_index", {});
      return now.pages.length > 0 ? now : null;
    });
    const first = await host("storage_page", { id: index.pages[0].pageId });
    const block = first.document.content[0];
    for (let i = 0; i < PAGES; i++) {
      const text = `harbour beacon number ${i}`;
      const document = {
        ...first.document,
        content: [{ ...block, content: [{ type: "text", text }] }],
      };
      await host("storage_save", {
        requestId: `seed-${i}`,
        page: {
          pageId: `harbour-${i}`,
          schemaVersion: 1,
          revision: 1,
          title: `Harbour ${i}`,
          document,
        },
      });
    }
    await host("organization_apply", {
      change: {
        kind: "move",
        id: ARCHIVED,
        revision: 1,
        from: "daily",
        to: "archived",
        blank: "blank-seed",
      },
      silent: true,
    });
    assert.equal(await stateOf(rig.home, ARCHIVED), "archived");
  }

  before(async () => {
    rig = await Rig.start({ compositor: true });
    rig.launch("xmessage", ["-geometry", "300x120+60+700", "another application"]);
    otherId = await waitForWindow(rig.display, { className: "^Xmessage$", onlyVisible: true });
    await check(
      "xprop",
      ["-id", otherId, "-f", "_NET_WM_PID", "32c", "-set", "_NET_WM_PID", "4242"],
      {
        env: rig.display.env,
      },
    );
    app = await RunningApp.start(rig);
    const pid = await app.pellora.program.pid();
    await switchToWindow(driver(), "main");
    const island = await waitForShown(
      rig.display,
      pid,
      (w) => w.title.startsWith("Pellora"),
      "island",
    );
    s = new SearchRig(rig, app, pid, island);
    await seed();
  });
  after(async () => {
    await app?.stop();
    rig?.stop();
  });

  test("hits come 50 a page; an archived hit is previewed and moved back", async () => {
    await s.openIsland();
    let search = await s.openSearch();
    await element(driver(), ".query");
    await typeText(rig.display, "harbour");
    await waitFor("the first 50 hits", async () => ((await results()) === 50 ? true : null));
    const more = await element(driver(), ".more");
    await driver().executeScript("arguments[0].scrollIntoView()", more);
    await s.shot("search-pages-first");
    await clickElement(rig.display, search.box, more);
    await waitFor("the second page", async () => ((await results()) === PAGES - 1 ? true : null));
    assert.equal((await driver().findElements(By.css(".more"))).length, 0);
    await s.shot("search-pages-all");

    // With the archive included, the archived hit previews with "移回并打开" instead of opening.
    await clickElement(rig.display, search.box, await element(driver(), ".options .switch"));
    // The switch keeps the keyboard; the find shortcut hands it back to the query.
    await key(rig.display, "ctrl+f", "End");
    await typeText(rig.display, " 55");
    await waitFor("the archived hit alone", async () => ((await results()) === 1 ? true : null));
    const hit = await element(driver(), "[data-result]");
    assert.match(await hit.getText(), /归档/);
    await clickElement(rig.display, search.box, hit);
    const action = await element(driver(), ".preview .action");
    search = await waitFor("the details size", async () => {
      const now = await s.searchShown();
      return now && now.box.width > 800 ? now : null;
    });
    assert.equal(await action.getText(), "移回并打开");
    await s.shot("search-archived-preview");
    await clickElement(rig.display, search.box, action);
    await s.waitClosed("the search window to close after the move");
    await waitFor("the page back in the daily list", async () =>
      (await stateOf(rig.home, ARCHIVED)) === "daily" ? true : null,
    );
    await switchToWindow(driver(), "main");
    await waitFor("the moved page open in the island", async () =>
      (await (await element(driver(), ".note-title")).getAttribute("value")) === "Harbour 55"
        ? true
        : null,
    );
  });

  test("an archived page opens on its own, read only", async () => {
    await switchToWindow(driver(), "main");
    await host("organization_apply", {
      change: {
        kind: "move",
        id: "harbour-54",
        revision: 1,
        from: "daily",
        to: "archived",
        blank: "blank-later",
      },
      silent: true,
    });
    await host("search_open", { archive: "harbour-54", anchor: null });
    await waitFor("the search window", async () => ((await s.searchShown()) ? true : null));
    await switchToWindow(driver(), "search");
    const close = await element(driver(), ".direct-close");
    assert.equal((await driver().findElements(By.css(".query"))).length, 0);
    assert.equal((await driver().findElements(By.css(".preview .action"))).length, 0);
    await waitFor("the archived page's text", async () =>
      (await (await element(driver(), ".preview .read-only")).getText()).includes("number 54")
        ? true
        : null,
    );
    await s.shot("search-direct");
    const shown = (await s.searchShown())!;
    await clickElement(rig.display, shown.box, close);
    await s.waitClosed("the direct view to close");
  });

  test("the window goes when the user presses in the island or the island hides", async () => {
    await s.openIsland();
    await s.openSearch();
    // A press in the island's editor, below the search window that covers its top.
    await switchToWindow(driver(), "main");
    const box = await geometry(rig.display, s.island.id);
    const search = (await s.searchShown())!.box;
    await clickAt(rig.display, box.x + box.width / 2, search.y + search.height + 30);
    await s.waitClosed("the search window to close on a press in the island");

    await s.openIsland();
    await s.openSearch();
    const x = (args: string[]) => check(args[0], args.slice(1), { env: rig.display.env });
    await mapFullScreen(rig.display, otherId);
    await focusWindow(rig.display, otherId);
    await switchToWindow(driver(), "main");
    await waitFor("the island hidden", async () =>
      (await (await element(driver(), ".island")).getAttribute("data-lifecycle")) === "hidden"
        ? true
        : null,
    );
    await s.waitClosed("the search window dismissed with the island");
    await x(["xdotool", "windowunmap", "--sync", otherId]);
    await waitFor("the island back", async () =>
      (await (await element(driver(), ".island")).getAttribute("data-lifecycle")) === "normal"
        ? true
        : null,
    );
    assert.equal(await s.searchShown(), undefined, "the search window stays closed");
  });
});
