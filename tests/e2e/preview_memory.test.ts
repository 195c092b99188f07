// Opening and closing the image preview many times leaves no memory behind: the program and
// its web processes stay within 10% of where they stood after the first five previews. Every
// reopened preview takes its close from the pointer or Escape at once.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { callHost, importDrawnImage } from "./lib/page.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { descendants } from "./lib/processes.ts";
import { Rig } from "./lib/rig.ts";
import { screenshot } from "./lib/shots.ts";
import { check } from "./lib/exec.ts";
import { key } from "./lib/input.ts";
import { clickElement } from "./lib/views.ts";
import { waitFor } from "./lib/wait.ts";
import { findWindows, geometry } from "./lib/x11.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";
const ROUNDS = 50;

describe("preview memory", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  before(async () => {
    rig = await Rig.start();
  });
  after(async () => {
    await app?.stop();
    rig?.stop();
  });

  test(`${ROUNDS} previews keep memory within 10% of the fifth`, { timeout: 420_000 }, async () => {
    app = await RunningApp.start(rig);
    const driver = app.driver;
    await switchToWindow(driver, "main");
    const pid = await app.pellora.program.pid();
    // A picture drawn in the page and stored as a note image.
    const id = await importDrawnImage(
      driver,
      640,
      400,
      `const fill = g.createLinearGradient(0, 0, 640, 400);
       fill.addColorStop(0, "#3d5a80");
       fill.addColorStop(1, "#ee6c4d");
       g.fillStyle = fill;
       g.fillRect(0, 0, 640, 400);`,
    );
    assert.equal(id.length, 64);
    const resident = () =>
      [pid, ...descendants(pid).map((entry) => entry.pid)].reduce((sum, each) => {
        try {
          const status = readFileSync(`/proc/${each}/status`, "utf8");
          return sum + Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0);
        } catch {
          return sum;
        }
      }, 0);
    const shown = async () =>
      (await findWindows(rig.display, { name: "图片预览", onlyVisible: true }))[0];
    let afterFive = 0;
    for (let round = 1; round <= ROUNDS; round += 1) {
      await switchToWindow(driver, "main");
      const opened = await callHost(driver, "preview_open", { id });
      assert.equal(opened.status, 200, opened.text);
      const window = await waitFor(`preview ${round} on screen`, shown);
      await switchToWindow(driver, "preview");
      await waitFor(`preview ${round} loaded`, async () =>
        driver.executeScript<boolean>(
          "const i = document.querySelector('.image-preview img'); return !!i && i.complete && i.naturalWidth === 640",
        ),
      );
      if (round % 2 === 0) {
        await key(rig.display, "Escape");
      } else {
        // Off the button first, so that the move onto it is a real motion.
        await check("xdotool", ["mousemove", "1", "1"], { env: rig.display.env });
        const box = await geometry(rig.display, window);
        await clickElement(rig.display, box, await driver.findElement(By.css(".control.close")));
      }
      await waitFor(`preview ${round} hidden`, async () => (await shown()) === undefined, {
        timeoutMs: 5000,
      }).catch(async (error: Error) => {
        await screenshot(rig.display, `preview-${round}-not-hidden`);
        throw error;
      });
      if (round === 5) afterFive = resident();
    }
    const afterAll = resident();
    assert.ok(
      afterAll <= afterFive * 1.1,
      `resident memory after ${ROUNDS} previews ${afterAll} KiB, after 5 ${afterFive} KiB`,
    );
  });
});
