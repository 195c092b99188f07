// The clipboard into the note with real keys: Ctrl+V of a copied screenshot (which the web view
// hands over blank) inserts the picture, and the collect shortcut places a copied text in a new
// page at the end of the list.
import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { dataRoot, RunningApp } from "./lib/app.ts";
import { noisyPng, offerCopy, xclipCopy } from "./lib/clipboard.ts";
import { switchToWindow } from "./lib/driver.ts";
import { check, run } from "./lib/exec.ts";
import { clickAt, key, typeText } from "./lib/input.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import type { Started } from "./lib/processes.ts";
import { Rig } from "./lib/rig.ts";
import { screenshot } from "./lib/shots.ts";
import { waitForShown, type ShownWindow } from "./lib/views.ts";
import { waitFor } from "./lib/wait.ts";
import { activeWindow } from "./lib/x11.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";

async function pages(home: string): Promise<string[]> {
  const db = join(dataRoot(home), "pellora.db");
  const sql = "SELECT search_text FROM pages WHERE state = 'daily' ORDER BY position";
  const ran = await run("sqlite3", ["-readonly", db, sql]);
  return ran.code === 0 ? ran.stdout.split("\n").filter((l) => l !== "") : [];
}

async function owning(copier: Started): Promise<void> {
  await waitFor("xclip to own the clipboard", () =>
    copier.output().includes("Waiting for selection requests"),
  );
}

describe("clipboard into the note", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  let island: ShownWindow;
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

  test("Ctrl+V of a screenshot inserts it", async () => {
    const { driver } = app;
    await clickAt(rig.display, island.box.x + island.box.width / 2, island.box.y + 12);
    await waitFor(
      "the keyboard on the island",
      async () => (await activeWindow(rig.display)) === island.id,
    );
    await typeText(rig.display, "base ");
    await owning(xclipCopy(rig, "image/png", noisyPng(320, 200)));
    await key(rig.display, "ctrl+v");
    await waitFor("the pasted picture", async () =>
      driver.executeScript<boolean>(
        "const i = document.querySelector('.note-image img'); return !!i && i.complete && i.naturalWidth > 0",
      ),
    );
    await screenshot(rig.display, "collect-pasted-screenshot");
  });

  test("Ctrl+V of a browser's image copy inserts the picture, or says why not", async () => {
    const { driver } = app;
    const pictures = () =>
      driver.executeScript<number>(
        "return [...document.querySelectorAll('.note-image img')]" +
          ".filter((i) => i.complete && i.naturalWidth > 0).length",
      );
    const status = () =>
      driver.executeScript<string>(
        "return document.querySelector('.note-editor-status')?.textContent ?? ''",
      );
    const before = await pictures();
    // As a browser's "Copy image" offers it: the picture and HTML naming its address.
    for (const address of ["https://example.com/cat.png", "file:///tmp/cat.png"]) {
      await offerCopy(rig, {
        "text/html": `<meta charset="utf-8"><img src="${address}" alt="cat">`,
        "image/png": noisyPng(240, 160),
      });
      const count = await pictures();
      await key(rig.display, "ctrl+v");
      await waitFor(`the picture of ${address}`, async () => (await pictures()) === count + 1);
    }
    // A picture offered only as TIFF comes in as well, made PNG by the host.
    const png = join(rig.root, "only-tiff.png");
    const tiff = join(rig.root, "only-tiff.tiff");
    writeFileSync(png, noisyPng(200, 120));
    await check("convert", [png, "-compress", "none", tiff]);
    await offerCopy(rig, { "image/tiff": readFileSync(tiff) });
    await key(rig.display, "ctrl+v");
    // Pictures far from view let their rendition go, so only the new one, at the caret, counts.
    const tiffShown = () =>
      driver.executeScript<boolean>(
        "return [...document.querySelectorAll('.note-image img')]" +
          ".some((i) => i.complete && i.naturalWidth === 200 && i.naturalHeight === 120)",
      );
    await waitFor("the TIFF picture", tiffShown);
    assert.equal(await status(), "");
    await screenshot(rig.display, "collect-pasted-browser-image");
    // Taken back, so that the note keeps the size the later tests expect.
    await key(rig.display, "ctrl+z");
    await waitFor("the TIFF picture undone", async () => !(await tiffShown()));
    assert.equal(await pictures(), before + 2);

    await offerCopy(rig, {
      "text/html": '<img src="https://example.com/broken.png">',
      "image/png": "not a picture",
    });
    await key(rig.display, "ctrl+v");
    await waitFor("the refusal", async () => (await status()).startsWith("未插入内容："));
    await screenshot(rig.display, "collect-refused-browser-image");
    assert.equal(await pictures(), before + 2);
  });

  test("cut and paste keeps the picture; foreign HTML leaves only clean text", async () => {
    const { driver } = app;
    const html = () =>
      driver.executeScript<string>("return document.querySelector('.note-editor').innerHTML");
    await key(rig.display, "ctrl+a");
    await key(rig.display, "ctrl+x");
    await waitFor("the note emptied", async () => !(await html()).includes("note-image"));
    await key(rig.display, "ctrl+v");
    await waitFor("the picture back from our own copy", async () =>
      driver.executeScript<boolean>(
        "const i = document.querySelector('.note-image img'); return !!i && i.complete && i.naturalWidth > 0",
      ),
    );
    const foreign =
      '<p>safe <a href="javascript:alert(1)">link</a><script>window.hit=1</script>' +
      '<img src="http://192.0.2.1/x.png" onerror="window.hit=2">tail</p>';
    await owning(xclipCopy(rig, "text/html", foreign));
    await key(rig.display, "ctrl+v");
    await waitFor("the foreign text pasted", async () => (await html()).includes("tail"));
    const after = await html();
    assert.ok(!after.includes("<script"), after);
    assert.ok(!after.includes("javascript:"), after);
    assert.ok(!after.includes("192.0.2.1"), after);
    assert.equal(await driver.executeScript("return window.hit ?? null"), null);
    await screenshot(rig.display, "collect-foreign-html");
  });

  test("the collect shortcut puts the copied text in a new page", async () => {
    const { driver } = app;
    await owning(xclipCopy(rig, "UTF8_STRING", "collected words"));
    await key(rig.display, "super+alt+F10");
    await waitFor(
      "a second dot",
      async () => (await driver.findElements(By.css(".note-pager .dots button"))).length === 2,
    );
    await waitFor(
      "the collected page stored last",
      async () => (await pages(rig.home)).at(-1) === "collected words",
    );
    await waitFor("the collected page shown", async () =>
      (await driver.findElement(By.css(".note-editor")).getText()).includes("collected words"),
    );
    await screenshot(rig.display, "collect-new-page");
  });
});
