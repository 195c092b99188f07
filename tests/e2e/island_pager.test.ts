// The pager with real input: add a page, switch between pages, move one with Alt+Arrow, archive
// and delete from its menu, undo from the toast, and drag a dot onto the archive tray; the
// database follows every step.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { By, type WebDriver } from "selenium-webdriver";
import { dataRoot, RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { check, run } from "./lib/exec.ts";
import { clickAt, key, typeText } from "./lib/input.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { screenshot } from "./lib/shots.ts";
import { clickElement, element, waitForShown, type ShownWindow } from "./lib/views.ts";
import { waitFor } from "./lib/wait.ts";
import { activeWindow, geometry } from "./lib/x11.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";

// "state:text" of every page, daily ones in their order.
async function pages(home: string): Promise<string[]> {
  const db = join(dataRoot(home), "pellora.db");
  const sql =
    "SELECT state || ':' || search_text FROM pages ORDER BY state = 'daily' DESC, position";
  const ran = await run("sqlite3", ["-readonly", db, sql]);
  return ran.code === 0 ? ran.stdout.split("\n").filter((l) => l !== "") : [];
}

async function dots(driver: WebDriver) {
  return driver.findElements(By.css(".note-pager .dots button"));
}

// Dots slide to their new places after a reorder; a click aims at where they come to rest.
async function dotsAtRest(driver: WebDriver) {
  await waitFor("the dots at rest", async () =>
    driver.executeScript(
      "return [...document.querySelectorAll('.note-pager .dots button')].every((d) => d.getAnimations().length === 0);",
    ),
  );
}

describe("island pager", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  let island: ShownWindow;
  const click = async (target: import("selenium-webdriver").WebElement) =>
    clickElement(rig.display, await geometry(rig.display, island.id), target);
  const stored = (what: string, want: (p: string[]) => boolean) =>
    waitFor(what, async () => want(await pages(rig.home)));

  before(async () => {
    rig = await Rig.start();
    app = await RunningApp.start(rig, { args: [] });
    await switchToWindow(app.driver, "main");
    const pid = await app.pellora.program.pid();
    island = await waitForShown(rig.display, pid, (w) => w.title.startsWith("Pellora"), "island");
    await waitFor("the island to be ready", async () => {
      const root = await app.driver.findElement(By.css(".island"));
      return (await root.getAttribute("data-lifecycle")) === "normal";
    });
  });
  after(async () => {
    await app?.stop();
    await rig?.stop();
  });

  test("add, switch and reorder pages", async () => {
    const { driver } = app;
    await clickAt(rig.display, island.box.x + island.box.width / 2, island.box.y + 12);
    await waitFor(
      "the keyboard on the island",
      async () => (await activeWindow(rig.display)) === island.id,
    );
    await typeText(rig.display, "first");
    await stored("the first page", (p) => p.join() === "daily:first");

    await click(await element(driver, ".add-page"));
    await waitFor("a second dot", async () => (await dots(driver)).length === 2);
    await typeText(rig.display, "second");
    await stored("the second page", (p) => p.join() === "daily:first,daily:second");
    await screenshot(rig.display, "island-two-pages");

    await click((await dots(driver))[0]);
    await waitFor("the first page shown", async () =>
      (await (await element(driver, ".note-editor")).getText()).includes("first"),
    );
    // The focused first dot moves one place right.
    await key(rig.display, "alt+Right");
    await stored("the new order", (p) => p.join() === "daily:second,daily:first");
  });

  test("archive and delete from the page menu, each undone or kept", async () => {
    const { driver } = app;
    const menuItem = async (label: string) => {
      // A real right click on the first dot opens its menu.
      await dotsAtRest(driver);
      const r = (await driver.executeScript(
        "const r = arguments[0].getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2];",
        (await dots(driver))[0],
      )) as [number, number];
      const box = await geometry(rig.display, island.id);
      await clickAt(rig.display, box.x + r[0], box.y + r[1], 3);
      await element(driver, ".page-tools");
      const items = await driver.findElements(By.css(".page-tools button"));
      for (const item of items) if ((await item.getText()).trim() === label) return item;
      throw new Error(`no menu item ${label}`);
    };

    const archive = await menuItem("归档");
    await screenshot(rig.display, "island-page-menu");
    await click(archive);
    await stored("the page archived", (p) => p.join() === "daily:first,archived:second");
    const toast = await element(driver, ".organization-toast");
    assert.match(await toast.getText(), /已归档/);
    await screenshot(rig.display, "island-archived-toast");
    await click(await element(driver, ".organization-toast button"));
    await stored("the archive undone", (p) => p.join() === "daily:second,daily:first");

    // The menu's page list draws in the same panel, one row per page.
    await click(await menuItem("管理页面"));
    await waitFor("the page list's two rows", async () =>
      (await driver.findElements(By.css(".page-list .row"))).length === 2 ? true : undefined,
    );
    await screenshot(rig.display, "island-page-list");
    await key(rig.display, "Escape");
    await waitFor("the list closed", async () =>
      (await driver.findElements(By.css(".page-tools"))).length === 0 ? true : undefined,
    );

    await click(await menuItem("删除"));
    await stored("the page deleted", (p) => p.join() === "daily:first,deleted:second");
    assert.match(await (await element(driver, ".organization-toast")).getText(), /已移到最近删除/);
    await waitFor("one dot left", async () => (await dots(driver)).length === 1);
  });

  test("a dot dragged onto the archive tray archives its page", async () => {
    const { driver } = app;
    await click(await element(driver, ".add-page"));
    await waitFor("a second dot", async () => (await dots(driver)).length === 2);
    await typeText(rig.display, "third");
    await stored("the third page", (p) => p.includes("daily:third"));

    const xdo = (...args: string[]) => check("xdotool", args, { env: rig.display.env });
    const moveTo = (x: number, y: number) =>
      xdo("mousemove", "--sync", String(Math.round(x)), String(Math.round(y)));
    const centre = async (css: string) => {
      const r = (await driver.executeScript(
        `const all = document.querySelectorAll(arguments[0]);
         const r = all[all.length - 1].getBoundingClientRect();
         return [r.x + r.width / 2, r.y + r.height / 2];`,
        css,
      )) as [number, number];
      const box = await geometry(rig.display, island.id);
      return { x: box.x + r[0], y: box.y + r[1] };
    };
    await dotsAtRest(driver);
    const from = await centre(".note-pager .dots button");
    await moveTo(from.x, from.y);
    await xdo("mousedown", "1");
    await moveTo(from.x, from.y - 12);
    await element(driver, ".archive-tray");
    const tray = await centre(".archive-tray");
    const steps = 8;
    for (let i = 1; i <= steps; i++) {
      await moveTo(
        from.x + ((tray.x - from.x) * i) / steps,
        from.y + ((tray.y - from.y) * i) / steps,
      );
    }
    await waitFor("the tray to offer archiving", async () =>
      (await (await element(driver, ".archive-tray")).getText()).includes("松手归档"),
    );
    await screenshot(rig.display, "island-drag-to-archive");
    await xdo("mouseup", "1");
    await stored(
      "the page archived",
      (p) => p.includes("archived:third") && p.includes("daily:first"),
    );
    await waitFor("one dot left", async () => (await dots(driver)).length === 1);
  });
});
