// Opening and closing the search window 50 times, by its keys, leaves the application's memory
// (the program and its web processes) within 10% of where it stood after the first 5.
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { after, before, describe, test } from "node:test";
import { RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { clickAt, key } from "./lib/input.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { shownWindows, waitForShown } from "./lib/views.ts";
import { waitFor } from "./lib/wait.ts";
import { activeWindow, geometry } from "./lib/x11.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";
const SEARCH_TITLE = "Pellora · 搜索";
const WARM_UP = 5;
const ROUNDS = 50;
const LIMIT = 1.1;

function parentOf(pid: string): string | null {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    return stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1] ?? null;
  } catch {
    return null;
  }
}

// Resident kilobytes of the program and every process below it.
function residentKb(root: number): number {
  const all = readdirSync("/proc").filter((name) => /^\d+$/.test(name));
  const family = new Set([String(root)]);
  for (let grew = true; grew;) {
    grew = false;
    for (const pid of all) {
      const parent = parentOf(pid);
      if (parent && family.has(parent) && !family.has(pid)) {
        family.add(pid);
        grew = true;
      }
    }
  }
  let total = 0;
  for (const pid of family) {
    try {
      const status = readFileSync(`/proc/${pid}/status`, "utf8");
      total += Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0);
    } catch {
      // The process ended meanwhile.
    }
  }
  return total;
}

describe("search window memory", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  before(async () => {
    rig = await Rig.start();
  });
  after(async () => {
    await app?.stop();
    rig?.stop();
  });

  test(`${ROUNDS} openings stay within 10% of the first ${WARM_UP}`, async () => {
    app = await RunningApp.start(rig);
    const pid = await app.pellora.program.pid();
    await switchToWindow(app.driver, "main");
    const island = await waitForShown(
      rig.display,
      pid,
      (w) => w.title.startsWith("Pellora"),
      "island",
    );
    const box = await geometry(rig.display, island.id);
    await clickAt(rig.display, box.x + box.width / 2, box.y + 12);
    const islandActive = async () => (await activeWindow(rig.display)) === island.id;
    await waitFor("the open island", async () => ((await islandActive()) ? true : null));
    await waitFor("the search button", async () =>
      (await app.driver.executeScript("return !!document.querySelector('.search-launch')"))
        ? true
        : null,
    );
    const searchShown = async () =>
      (await shownWindows(rig.display, pid)).some((w) => w.title === SEARCH_TITLE);

    let warm = 0;
    for (let round = 1; round <= ROUNDS; round += 1) {
      await key(rig.display, "ctrl+f");
      await waitFor(`search shown (${round})`, async () => ((await searchShown()) ? true : null));
      await waitFor(`search keyboard (${round})`, async () =>
        (await activeWindow(rig.display)) !== island.id ? true : null,
      );
      await key(rig.display, "Escape");
      await waitFor(`search hidden (${round})`, async () =>
        !(await searchShown()) && (await islandActive()) ? true : null,
      );
      if (round === WARM_UP) warm = residentKb(pid);
    }
    const end = residentKb(pid);
    console.log(`search window memory: ${warm} kB after ${WARM_UP}, ${end} kB after ${ROUNDS}`);
    assert.ok(end <= warm * LIMIT, `${end} kB after ${ROUNDS} against ${warm} kB after ${WARM_UP}`);
  });
});
