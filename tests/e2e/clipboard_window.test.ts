// The clipboard history window in the running program: Ctrl+Backquote opens it beside the
// pointer over a seeded history, a second quick press advances the highlight, search narrows
// the list, the preview widens the window, Escape steps back, and both themes look finished.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import type { WebDriver } from "selenium-webdriver";
import { dataRoot, RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { check } from "./lib/exec.ts";
import { key, typeText } from "./lib/input.ts";
import { callHost } from "./lib/page.ts";
import { binDir, pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { screenshot } from "./lib/shots.ts";
import { waitFor } from "./lib/wait.ts";
import { findWindows, geometry } from "./lib/x11.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";
const SEED = join(binDir(), "..", "tests", "bin", "history_seed");
const SEEDED = 5000;

interface PanelState {
  visible: boolean;
  rows: string[];
  selected: string[];
  focused: string;
  preview: boolean;
  side: string;
  empty: string;
  inPage: number;
}

async function panel(driver: WebDriver): Promise<PanelState> {
  return (await driver.executeScript(`
    const root = document.querySelector(".clipboard-panel");
    const text = (e) => e.querySelector(".text")?.textContent ?? "";
    const rows = [...document.querySelectorAll(".entry")]
      .sort((a, b) => parseFloat(a.style.top) - parseFloat(b.style.top));
    return {
      visible: !!root?.classList.contains("visible"),
      rows: rows.map(text),
      selected: rows.filter((r) => r.classList.contains("selected")).map(text),
      focused: text(document.querySelector(".entry.focused") ?? document.body),
      preview: !!root?.classList.contains("preview"),
      side: root?.dataset.side ?? "",
      empty: document.querySelector(".empty")?.textContent?.trim() ?? "",
      inPage: rows.length,
    };`)) as PanelState;
}

async function clipboardBox(app: RunningApp) {
  const pid = await app.pellora.program.pid();
  for (const id of await findWindows(app.rig.display, { pid, onlyVisible: true })) {
    const box = await geometry(app.rig.display, id).catch(() => undefined);
    if (box?.mapped && box.height === 440) return box;
  }
  return undefined;
}

describe("clipboard window", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  let clip: string;
  before(async () => {
    rig = await Rig.start({ compositor: true });
    const root = dataRoot(rig.home);
    mkdirSync(root, { recursive: true, mode: 0o700 });
    await check(SEED, [root, String(SEEDED - 6)], { timeoutMs: 120_000 });
    app = await RunningApp.start(rig, { args: [] });
    await switchToWindow(app.driver, "main");
    const ready = await callHost(app.driver, "system_ready");
    assert.equal(ready.status, 200, ready.text);
    clip = await switchToWindow(app.driver, "clipboard");
  });
  after(async () => {
    await app?.stop();
    await rig?.stop();
  });

  const open = async () => {
    await key(rig.display, "ctrl+grave");
    await waitFor("the panel to fade in", async () =>
      app.driver.executeScript(`
        const root = document.querySelector(".clipboard-panel.visible");
        return !!root && getComputedStyle(root).opacity === "1";`),
    );
    return waitFor("the listing", async () => {
      const state = await panel(app.driver);
      return state.rows.length > 0 ? state : undefined;
    });
  };
  // The preview pane has faded in completely.
  const revealed = () =>
    waitFor("the preview pane shown", async () =>
      app.driver.executeScript(`
        const pane = document.querySelector(".detail-pane.revealed");
        return !!pane && getComputedStyle(pane).opacity === "1";`),
    );
  const closed = () =>
    waitFor("the window to go away", async () => (await clipboardBox(app)) === undefined);

  test("the hot key opens the newest entries with the first one selected", async () => {
    const state = await open();
    assert.equal(state.rows[0], "第一行文字 第二行：预览里能看到整段。".replace(" ", "\n"));
    assert.deepEqual(state.selected, [state.rows[0]]);
    assert.ok(state.rows.includes("https://example.org/clipboard"), state.rows.join("|"));
    assert.ok(state.rows.includes("截图 · 96 × 64"), state.rows.join("|"));
    // Only the rows near the visible area are in the page, whatever the history's size.
    assert.ok(state.inPage < 30, String(state.inPage));
    const box = await clipboardBox(app);
    assert.ok(box && box.width === 372, JSON.stringify(box));
    await screenshot(rig.display, "clipboard-dark-open");
  });

  test("arrows move the selection and Escape closes the window", async () => {
    await key(rig.display, "Down", "Down");
    const moved = await waitFor("the focus two rows down", async () => {
      const state = await panel(app.driver);
      return state.focused === state.rows[2] ? state : undefined;
    });
    assert.deepEqual(moved.selected, [moved.rows[2]]);
    await key(rig.display, "shift+Down");
    await waitFor("a range of two", async () => (await panel(app.driver)).selected.length === 2);
    await screenshot(rig.display, "clipboard-dark-range");
    await key(rig.display, "Escape");
    await closed();
  });

  test("a second quick press advances the highlight", async () => {
    await key(rig.display, "ctrl+grave", "ctrl+grave", "ctrl+grave");
    const state = await waitFor("the third entry highlighted", async () => {
      const s = await panel(app.driver);
      return s.visible && s.rows.length > 2 && s.focused === s.rows[2] ? s : undefined;
    });
    assert.deepEqual(state.selected, [state.rows[2]]);
    await key(rig.display, "Escape");
    await closed();
  });

  test("search narrows the list; Escape clears it, then closes", async () => {
    await open();
    await typeText(rig.display, "entry 4990");
    const found = await waitFor("one match", async () => {
      const s = await panel(app.driver);
      return s.rows.length === 1 ? s : undefined;
    });
    assert.match(found.rows[0] ?? "", /entry 4990$/);
    await typeText(rig.display, "x");
    await waitFor("no match", async () => (await panel(app.driver)).empty === "无匹配结果");
    await screenshot(rig.display, "clipboard-dark-no-match");
    await key(rig.display, "Escape");
    await waitFor("the full list again", async () => (await panel(app.driver)).rows.length > 5);
    await key(rig.display, "Escape");
    await closed();
  });

  test("the preview widens the window and shows the whole text", async () => {
    await open();
    await key(rig.display, "F4");
    await waitFor("the preview pane", async () => {
      const s = await panel(app.driver);
      const text = (await app.driver.executeScript(
        `return document.querySelector(".detail-text")?.textContent ?? ""`,
      )) as string;
      return s.preview && text.includes("第二行") ? s : undefined;
    });
    const wide = await waitFor("the wider window", async () => {
      const box = await clipboardBox(app);
      return box && box.width === 660 ? box : undefined;
    });
    assert.equal(wide.height, 440);
    await revealed();
    await screenshot(rig.display, "clipboard-dark-preview");
    // The picture's full-size rendering.
    await key(rig.display, "Down");
    await waitFor("the full picture", async () =>
      app.driver.executeScript(`return !!document.querySelector(".detail-pane img.full")`),
    );
    await revealed();
    await screenshot(rig.display, "clipboard-dark-preview-image");
    await key(rig.display, "Escape");
    await waitFor("the preview pane gone", async () => !(await panel(app.driver)).preview);
    await screenshot(rig.display, "clipboard-dark-collapsed");
    await key(rig.display, "Escape");
    await closed();
  });

  test("scrolling to the end of 5,000 entries keeps the page small", async () => {
    await open();
    await app.driver.executeScript(
      `const list = document.getElementById("history-list"); list.scrollTop = list.scrollHeight;`,
    );
    const end = await waitFor("the oldest entry in the page", async () => {
      const s = await panel(app.driver);
      return s.rows.some((row) => /entry 1$/.test(row)) ? s : undefined;
    });
    assert.ok(end.inPage < 30, String(end.inPage));
    await screenshot(rig.display, "clipboard-dark-end");
    await key(rig.display, "Escape");
    await closed();
  });

  test("the light theme", async () => {
    // The page's own theme mark, as a light appearance sets it.
    await app.driver.switchTo().window(clip);
    await app.driver.executeScript(`document.documentElement.dataset.theme = "light"`);
    await open();
    await screenshot(rig.display, "clipboard-light-open");
    await key(rig.display, "F4");
    await waitFor("the wider window", async () => (await clipboardBox(app))?.width === 660);
    await waitFor("the preview text", async () =>
      app.driver.executeScript(`return !!document.querySelector(".detail-text")`),
    );
    await revealed();
    await screenshot(rig.display, "clipboard-light-preview");
    await key(rig.display, "Escape", "Escape");
    await closed();
  });
});
