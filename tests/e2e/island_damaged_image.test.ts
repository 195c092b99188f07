// A picture whose file under assets/ was truncated, deleted or overwritten costs only itself:
// its page opens (as the current page too) with a visible placeholder, takes and saves more
// words, can be archived and deleted, and the log names the damaged asset.
import assert from "node:assert/strict";
import { randomBytes } from "node:crypto";
import { readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { answered, companion } from "./lib/agent.ts";
import { dataRoot, RunningApp } from "./lib/app.ts";
import { noisyPng } from "./lib/clipboard.ts";
import { run } from "./lib/exec.ts";
import { clickAt } from "./lib/input.ts";
import { openIsland } from "./lib/island.ts";
import { companionText, databaseOf, quitSoon, storedText, typeAtEnd } from "./lib/notes.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { screenshot } from "./lib/shots.ts";
import { clickElement, element, type ShownWindow } from "./lib/views.ts";
import { waitFor } from "./lib/wait.ts";
import { geometry } from "./lib/x11.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";

describe("island pages with a damaged picture", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  before(async () => {
    rig = await Rig.start();
  });
  after(async () => {
    await app?.stop();
    await rig?.stop();
  });

  const cli = (...args: string[]) => companion(rig.env(), args);
  const stateOf = async (id: string) =>
    (
      await run("sqlite3", [
        "-readonly",
        databaseOf(rig),
        `SELECT state FROM pages WHERE page_id = '${id}'`,
      ])
    ).stdout.trim();

  // Chooses an item of the current page's menu, opened by a real right click on its dot.
  async function fromPageMenu(island: ShownWindow, label: string): Promise<void> {
    const { driver } = app;
    const dot = await element(driver, '.dots button[aria-current="page"]');
    const r = (await driver.executeScript(
      "const r = arguments[0].getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2];",
      dot,
    )) as [number, number];
    const box = await geometry(rig.display, island.id);
    await clickAt(rig.display, box.x + r[0], box.y + r[1], 3);
    await element(driver, ".page-tools");
    for (const item of await driver.findElements(By.css(".page-tools button"))) {
      if ((await item.getText()).trim() !== label) continue;
      const b = (await driver.executeScript(
        "const r = arguments[0].getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2];",
        item,
      )) as [number, number];
      return clickAt(rig.display, box.x + b[0], box.y + b[1]);
    }
    throw new Error(`no menu item ${label}`);
  }

  test("each page opens, saves, archives and deletes; the log names the asset", async () => {
    app = await RunningApp.start(rig, { args: [] });
    await openIsland(app);
    const damages = {
      truncated: (file: string) => writeFileSync(file, readFileSync(file).subarray(0, 100)),
      deleted: (file: string) => rmSync(file),
      garbage: (file: string) => writeFileSync(file, randomBytes(readFileSync(file).length)),
    };
    const pages: { id: string; asset: string; name: string }[] = [];
    for (const [n, name] of Object.keys(damages).entries()) {
      const created = answered(await cli("create", "--title", "", "--text", `picture ${name}`));
      const picture = join(rig.root, `${name}.png`);
      writeFileSync(picture, noisyPng(60 + n, 40));
      answered(await cli("attach", "--id", created.pageId, "--paths", picture));
      const listed = answered(await cli("attachments", "--id", created.pageId), "read");
      pages.push({ id: created.pageId, asset: listed.items[0].assetId, name });
    }
    const [truncated, deleted, garbage] = pages as [
      (typeof pages)[0],
      (typeof pages)[0],
      (typeof pages)[0],
    ];
    answered(await cli("open", "--id", truncated.id), "read");
    await quitSoon(app);

    const assets = join(dataRoot(rig.home), "assets");
    for (const page of pages) damages[page.name as keyof typeof damages](join(assets, page.asset));

    // The damaged page is the current one: the editor comes up with its placeholder.
    app = await RunningApp.start(rig, { args: [] });
    const island = await openIsland(app);
    const placeholder = await element(app.driver, '.note-image img[data-error="true"]');
    assert.match((await placeholder.getAttribute("alt")) ?? "", /图片无法读取/);
    await screenshot(rig.display, "island-damaged-picture");
    // The caret starts on the first line; the picture is the page's last block.
    await typeAtEnd(rig, app.driver, " still typed", "End");
    await waitFor("the words on the damaged page stored", async () =>
      (await storedText(rig)).includes("picture truncated still typed"),
    );
    assert.match(await companionText(rig, truncated.id), /picture truncated still typed/);
    assert.match(
      app.pellora.program.output(),
      new RegExp(`damaged image asset ${truncated.asset}`),
    );

    // Archived from its menu; the next page (its file deleted) shows, and is deleted in turn.
    await fromPageMenu(island, "归档");
    await waitFor("the page archived", async () => (await stateOf(truncated.id)) === "archived");
    await waitFor("the next damaged page shown", async () =>
      (await (await element(app.driver, ".note-editor")).getText()).includes("picture deleted"),
    );
    await fromPageMenu(island, "删除");
    await waitFor("the page deleted", async () => (await stateOf(deleted.id)) === "deleted");
    await waitFor("the overwritten page shown", async () =>
      (await (await element(app.driver, ".note-editor")).getText()).includes("picture garbage"),
    );
    await element(app.driver, '.note-image img[data-error="true"]');
    // The menu gave the keys back to its dot: a click puts the caret in the text again.
    const box = await geometry(rig.display, island.id);
    await clickElement(rig.display, box, await element(app.driver, ".note-editor p"));
    await typeAtEnd(rig, app.driver, " and more", "End");
    await waitFor("more words stored", async () =>
      (await storedText(rig)).includes("picture garbage and more"),
    );
    for (const page of [deleted, garbage]) {
      assert.match(app.pellora.program.output(), new RegExp(`damaged image asset ${page.asset}`));
    }
    await quitSoon(app);
  });
});
