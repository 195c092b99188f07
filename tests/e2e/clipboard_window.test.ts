// The clipboard history window in the running program: the window and its page are made only at
// the first Ctrl+Backquote, which opens the window beside the pointer over a seeded history; a
// second quick press advances the highlight, search narrows the list, the preview widens the
// window, Escape steps back, Enter, Shift+Enter and Ctrl+C paste or copy into the GTK window that
// was in front, and both themes look finished.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, afterEach, before, describe, test } from "node:test";
import type { WebDriver } from "selenium-webdriver";
import { dataRoot, RunningApp } from "./lib/app.ts";
import { saveTheme } from "./lib/appearance.ts";
import { xclipCopy } from "./lib/clipboard.ts";
import { labelOf, switchToWindow } from "./lib/driver.ts";
import { recordEvents, recordedEvents } from "./lib/events.ts";
import { check, run } from "./lib/exec.ts";
import { focusWindow, key, typeText } from "./lib/input.ts";
import { callHost } from "./lib/page.ts";
import { binDir, pelloraBuilt } from "./lib/pellora.ts";
import { buildProbe } from "./lib/probe.ts";
import { Rig } from "./lib/rig.ts";
import type { BusProgram } from "./lib/session.ts";
import { screenshot } from "./lib/shots.ts";
import { waitFor } from "./lib/wait.ts";
import { activeWindow, findWindows, geometry, waitForWindow } from "./lib/x11.ts";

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

async function clipboardWindow(app: RunningApp) {
  const pid = await app.pellora.program.pid();
  for (const id of await findWindows(app.rig.display, { pid, onlyVisible: true })) {
    const box = await geometry(app.rig.display, id).catch(() => undefined);
    if (box?.mapped && box.height === 440) return { id, box };
  }
  return undefined;
}

async function clipboardBox(app: RunningApp) {
  return (await clipboardWindow(app))?.box;
}

// Whether X gives the keys to the clipboard window: keys typed before then go elsewhere.
async function clipboardHasKeys(app: RunningApp): Promise<boolean> {
  const window = await clipboardWindow(app);
  const ran = await run("xdotool", ["getwindowfocus"], { env: app.rig.display.env });
  return !!window && ran.code === 0 && Number(ran.stdout.trim()) === Number(window.id);
}

// The history's texts, newest first, as the capture stored them.
async function history(home: string): Promise<string[]> {
  const db = join(dataRoot(home), "clipboard-history", "history.db");
  const ran = await run("sqlite3", [
    "-readonly",
    db,
    "SELECT text FROM entries ORDER BY sort_order DESC",
  ]);
  return ran.code === 0 ? ran.stdout.split("\n").filter((line) => line !== "") : [];
}

// What the probe's entry held at its last Return.
function lastTyped(probe: BusProgram): string | undefined {
  return [...probe.output().matchAll(/^typed:(.*)$/gm)].at(-1)?.[1];
}

describe("clipboard window", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  let clip: string | undefined;
  before(async () => {
    rig = await Rig.start({ compositor: true });
    const root = dataRoot(rig.home);
    mkdirSync(root, { recursive: true, mode: 0o700 });
    await check(SEED, [root, String(SEEDED - 6)], { timeoutMs: 120_000 });
    app = await RunningApp.start(rig, { args: [] });
    await switchToWindow(app.driver, "main");
    const ready = await callHost(app.driver, "system_ready");
    assert.equal(ready.status, 200, ready.text);
  });
  after(async () => {
    await app?.stop();
    await rig?.stop();
  });

  // The clipboard window's view, once its page was loaded by the first opening.
  const toClipboard = async () => {
    clip ??= await switchToWindow(app.driver, "clipboard");
    await app.driver.switchTo().window(clip);
  };
  const open = async () => {
    await key(rig.display, "ctrl+grave");
    if (!clip) await toClipboard();
    await waitFor("the panel to fade in", async () =>
      app.driver.executeScript(`
        const root = document.querySelector(".clipboard-panel.visible");
        return !!root && getComputedStyle(root).opacity === "1";`),
    );
    const state = await waitFor("the listing", async () => {
      const state = await panel(app.driver);
      return state.rows.length > 0 ? state : undefined;
    });
    await waitFor("the keys in the clipboard window", () => clipboardHasKeys(app));
    return state;
  };
  // The preview pane has faded in completely.
  const revealed = () =>
    waitFor("the preview pane shown", async () =>
      app.driver.executeScript(`
        const pane = document.querySelector(".detail-pane.revealed");
        return !!pane && getComputedStyle(pane).opacity === "1";`),
    );
  // Gone from the screen, and the session over: a use hides the window before the program
  // closes its session, and a press in between would close that session rather than open one.
  // The page lets its panel go only once the session is closed.
  const closed = async () => {
    await waitFor("the window to go away", async () => (await clipboardBox(app)) === undefined);
    await waitFor("the session to end", async () =>
      app.driver.executeScript(`return !document.querySelector(".clipboard-panel.visible");`),
    );
  };
  // A test that fails with the window open leaves its session open, and the next hot key would
  // close that session instead of opening one: whatever a test left open is closed after it.
  afterEach(async () => {
    if (!clip) return;
    await toClipboard();
    const ready = await callHost(app.driver, "clipboard_ready");
    const open = JSON.parse(ready.text) as { session: number } | null;
    if (open) await callHost(app.driver, "clipboard_close", { session: open.session });
    await closed();
  });

  test("the first hot key loads the page and opens the newest entries, the first selected", async () => {
    // Once the island's editor is up, which is when the window used to be made, there is still no
    // clipboard window, and no view holds its page, until the hot key.
    await switchToWindow(app.driver, "main");
    await waitFor("the island's editor", async () =>
      app.driver.executeScript(`return !!window.__PELLORA_EDITOR__`),
    );
    const pid = await app.pellora.program.pid();
    assert.deepEqual(await findWindows(rig.display, { pid, name: "剪贴板历史" }), []);
    const pages: (string | null)[] = [];
    for (const handle of await app.driver.getAllWindowHandles()) {
      await app.driver.switchTo().window(handle);
      pages.push(labelOf(await app.driver.getCurrentUrl()));
    }
    assert.ok(pages.includes("main") && !pages.includes("clipboard"), pages.join(", "));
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
    await key(rig.display, "Escape");
    await closed();
  });

  test("arrows move the selection and Escape closes the window", async () => {
    await open();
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
      app.driver.executeScript(`
        const img = document.querySelector(".detail-pane img.full");
        return !!img && img.complete && img.naturalWidth === 96 && img.getBoundingClientRect().width > 0;`),
    );
    await revealed();
    await screenshot(rig.display, "clipboard-dark-preview-image");
    await key(rig.display, "Escape");
    await waitFor("the preview pane gone", async () => !(await panel(app.driver)).preview);
    await waitFor("the window narrow again", async () => (await clipboardBox(app))?.width === 372);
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

  describe("using an entry", () => {
    let probe: string;
    let front: BusProgram;
    let other: BusProgram;
    let frontWindow: string;
    let otherWindow: string;
    const clipboard = async (target = "UTF8_STRING") =>
      (
        await check("xclip", ["-selection", "clipboard", "-o", "-t", target], { env: rig.env() })
      ).replace(/\n$/, "");
    // Return in a probe prints its entry's text.
    const typedIn = async (window: string, program: BusProgram) => {
      const seen = program.output().split("typed:").length;
      await focusWindow(rig.display, window);
      await key(rig.display, "Return");
      await waitFor("the probe's answer", () => program.output().split("typed:").length > seen);
      return lastTyped(program);
    };
    // The pasted text reaches the probe by a selection request, which may come after a
    // Return typed at once; ask again until it is there.
    const pastedIn = async (window: string, program: BusProgram, expected: string) =>
      waitFor(`"${expected}" in the probe`, async () =>
        (await typedIn(window, program)) === expected ? true : undefined,
      );
    const launchProbe = async () => {
      const program = rig.launch(probe, []);
      const window = await waitForWindow(rig.display, {
        pid: await program.pid(),
        onlyVisible: true,
      });
      return [program, window] as const;
    };
    const copied = async (bytes: string, target = "UTF8_STRING", text = bytes) => {
      xclipCopy(rig, target, bytes);
      await waitFor(`"${text}" in the history`, async () => (await history(rig.home))[0] === text);
    };

    before(async () => {
      probe = await buildProbe(rig.root);
      [other, otherWindow] = await launchProbe();
      [front, frontWindow] = await launchProbe();
    });

    test("Enter pastes into the window that was in front, moves the entry up, and isn't captured again", async () => {
      await copied("older paste 甲");
      await copied("newer copy 乙");
      const count = (await history(rig.home)).length;
      await focusWindow(rig.display, frontWindow);
      const state = await open();
      assert.deepEqual(state.rows.slice(0, 2), ["newer copy 乙", "older paste 甲"]);
      await key(rig.display, "Down", "Return");
      await closed();
      await waitFor(
        "the target in front",
        async () => (await activeWindow(rig.display)) === frontWindow,
      );
      assert.equal(await typedIn(frontWindow, front), "older paste 甲");
      assert.equal(await typedIn(otherWindow, other), "");
      assert.equal(await clipboard(), "older paste 甲");
      // The pasted entry moved to the top and stays there once; the next copy comes above it.
      // (The seeded history is full, so the count stays at its limit.)
      await waitFor(
        "the pasted entry on top",
        async () => (await history(rig.home))[0] === "older paste 甲",
      );
      await copied("after the paste");
      const after = await history(rig.home);
      assert.equal(after.length, count);
      assert.deepEqual(after.slice(0, 3), ["after the paste", "older paste 甲", "newer copy 乙"]);
      assert.equal(after.filter((text) => text === "older paste 甲").length, 1);
    });

    test("Shift+Enter pastes plain text; Ctrl+C only copies", async () => {
      await copied("<p>Rich <b>bold</b> words</p>", "text/html", "Rich bold words");
      await focusWindow(rig.display, frontWindow);
      const before = (await typedIn(frontWindow, front)) ?? "";
      await open();
      await key(rig.display, "shift+Return");
      await closed();
      assert.equal(await typedIn(frontWindow, front), `${before}Rich bold words`);
      const targets = await clipboard("TARGETS");
      assert.match(targets, /UTF8_STRING/);
      assert.doesNotMatch(targets, /text\/html/);

      const state = await open();
      await key(rig.display, "Down", "ctrl+c");
      await closed();
      assert.equal(await clipboard(), state.rows[1]);
      assert.equal(await typedIn(frontWindow, front), `${before}Rich bold words`);
    });

    test("Ctrl+2 pastes the second row; two rows selected paste as one, the last given on top", async () => {
      await copied("merge one");
      await copied("merge two");
      await focusWindow(rig.display, frontWindow);
      const before = (await typedIn(frontWindow, front)) ?? "";
      await focusWindow(rig.display, frontWindow);
      await open();
      await key(rig.display, "ctrl+2");
      await closed();
      await pastedIn(frontWindow, front, `${before}merge one`);

      await focusWindow(rig.display, frontWindow);
      const state = await open();
      assert.deepEqual(state.rows.slice(0, 2), ["merge one", "merge two"]);
      await key(rig.display, "shift+Down");
      await waitFor(
        "two rows selected",
        async () => (await panel(app.driver)).selected.length === 2,
      );
      await key(rig.display, "Return");
      await closed();
      // Joined from the last given to the first.
      assert.equal(await clipboard(), "merge two\nmerge one");
      // Only a sent paste reorders: the selection comes to the top in its own order.
      await waitFor("the merged rows on top", async () => {
        const top = (await history(rig.home)).slice(0, 2);
        return top[0] === "merge two" && top[1] === "merge one";
      });
      // The probe answers one line, the merged text's first; then its entry is emptied, as
      // the line break would cut every later answer short.
      await pastedIn(frontWindow, front, `${before}merge onemerge two`);
      await key(rig.display, "ctrl+a", "BackSpace");
      await pastedIn(frontWindow, front, "");
    });

    test("an Enter released only after the paste took the focus leaves the next Enter working", async () => {
      await copied("released elsewhere 己");
      await focusWindow(rig.display, frontWindow);
      const before = (await typedIn(frontWindow, front)) ?? "";
      for (const pasted of [1, 2]) {
        await focusWindow(rig.display, frontWindow);
        await open();
        // The key comes up in the target window, as a person's slower release does.
        await check("xdotool", ["keydown", "Return"], { env: rig.display.env });
        await closed();
        await check("xdotool", ["keyup", "Return"], { env: rig.display.env });
        await pastedIn(frontWindow, front, before + "released elsewhere 己".repeat(pasted));
      }
    });

    test("a use that fails keeps the window open with its message, and the next use works", async () => {
      await copied("still pastes 丁");
      await copied("loses its bytes 戊");
      // The newest entry's stored formats go, as if the history had lost them.
      const db = join(dataRoot(rig.home), "clipboard-history", "history.db");
      await check("sqlite3", [
        db,
        "DELETE FROM formats WHERE entry_id=(SELECT id FROM entries ORDER BY sort_order DESC LIMIT 1)",
      ]);
      await focusWindow(rig.display, frontWindow);
      const before = (await typedIn(frontWindow, front)) ?? "";
      await focusWindow(rig.display, frontWindow);
      await open();
      await key(rig.display, "Return");
      const error = await waitFor("the error line", async () =>
        app.driver.executeScript(
          `return document.querySelector(".notice[role=alert]")?.textContent`,
        ),
      );
      assert.match(String(error), /部分所选历史已不存在；未更改剪贴板/);
      assert.ok(await clipboardBox(app), "the window stays open");
      await waitFor("the focus back in the window", async () => {
        const active = await activeWindow(rig.display);
        return active !== undefined && (await geometry(rig.display, active)).height === 440;
      });
      await key(rig.display, "Down", "Return");
      await closed();
      await pastedIn(frontWindow, front, `${before}still pastes 丁`);
    });

    test("when the window in front went away, the entry is only copied and the notice says so", async () => {
      await copied("only copied 丙");
      const [gone, goneWindow] = await launchProbe();
      await focusWindow(rig.display, goneWindow);
      const state = await open();
      await gone.stop();
      await key(rig.display, "Return");
      const pid = await app.pellora.program.pid();
      const notice = await waitFor("the copy notice", async () => {
        for (const id of await findWindows(rig.display, { pid, onlyVisible: true })) {
          const box = await geometry(rig.display, id).catch(() => undefined);
          if (box?.mapped && box.height < 120) return box;
        }
        return undefined;
      });
      assert.ok(notice.width > 100, JSON.stringify(notice));
      await screenshot(rig.display, "clipboard-copy-notice");
      assert.equal(await clipboard(), state.rows[0]);
      await closed();
    });
  });

  test("a theme saved while the window is open restyles it in place", async () => {
    await switchToWindow(app.driver, "main");
    const current = JSON.parse((await callHost(app.driver, "appearance_get")).text) as object;
    const opened = await callHost(app.driver, "settings_open", { section: "appearance" });
    assert.equal(opened.status, 200, opened.text);
    await toClipboard();
    await recordEvents(app.driver);
    // The driver waits in the settings window, so that nothing takes the focus from the panel.
    await switchToWindow(app.driver, "settings");
    await key(rig.display, "ctrl+grave");
    await waitFor("the keys in the clipboard window", () => clipboardHasKeys(app));
    const saved = await callHost(app.driver, "appearance_set", {
      appearance: { ...current, theme: "light" },
      reselectMaterial: false,
    });
    assert.equal(saved.status, 200, saved.text);
    await toClipboard();
    const events = await waitFor("the panel's material sent again", async () => {
      const events = await recordedEvents(app.driver);
      const shown = events.filter(([name]) => name === "clipboard-show").at(-1);
      const session = shown && (JSON.parse(shown[1]) as { session: number }).session;
      const material = events.find(
        ([name, payload]) =>
          name === "clipboard-material" &&
          (JSON.parse(payload) as { session: number }).session === session,
      );
      return material ? events : undefined;
    });
    assert.ok(events.some(([name]) => name === "appearance-changed"));
    await waitFor("the light page", async () =>
      app.driver.executeScript(`return document.documentElement.dataset.theme === "light"`),
    );
    assert.ok((await panel(app.driver)).visible);
    await screenshot(rig.display, "clipboard-restyled-open");
    await key(rig.display, "Escape");
    await closed();
  });

  test("the light theme", async () => {
    // The light appearance, saved as the settings window saves it.
    await saveTheme(app.driver, "light");
    await toClipboard();
    await waitFor("the light page", async () =>
      app.driver.executeScript(`return document.documentElement.dataset.theme === "light"`),
    );
    await open();
    await screenshot(rig.display, "clipboard-light-open");
    await key(rig.display, "F4");
    await waitFor("the wider window", async () => (await clipboardBox(app))?.width === 660);
    await waitFor("the preview text", async () =>
      app.driver.executeScript(`return !!document.querySelector(".detail-text")`),
    );
    await revealed();
    await screenshot(rig.display, "clipboard-light-preview");
    // The preview's own key folds it away again, and the window with it.
    await key(rig.display, "F4");
    await waitFor("the window narrow again", async () => (await clipboardBox(app))?.width === 372);
    await key(rig.display, "Escape");
    await closed();
  });

  test("the drag strip moves the window, which stays open", async () => {
    await open();
    const start = await clipboardBox(app);
    assert.ok(start);
    const strip = await app.driver.findElement({ css: ".drag-strip" }).getRect();
    const from = [start.x + strip.x + strip.width / 2, start.y + strip.y + strip.height / 2];
    const pointer = (...args: string[]) => check("xdotool", args, { env: rig.display.env });
    await pointer("mousemove", "--sync", ...from.map((v) => String(Math.round(v))));
    await pointer("mousedown", "1");
    // The window manager takes over after the press, so the pointer keeps stepping.
    let step = 0;
    const moved = await waitFor("the window to follow the pointer", async () => {
      step += 1;
      const to = [from[0]! - 120 - (step % 2), from[1]! + 90];
      await pointer("mousemove", "--sync", ...to.map((v) => String(Math.round(v))));
      const box = await clipboardBox(app);
      return box && box.x <= start.x - 100 && box.y >= start.y + 70 ? box : undefined;
    });
    await pointer("mouseup", "1");
    await screenshot(rig.display, "clipboard-dragged");
    assert.equal((await panel(app.driver)).visible, true);
    // Read once the window manager has settled it: a window being moved can miss one reading.
    const settled = await waitFor("the window's place", () => clipboardBox(app));
    assert.deepEqual([settled.x, settled.y], [moved.x, moved.y]);
    await key(rig.display, "Escape");
    await closed();
  });

  test("a click outside the application closes the window", async () => {
    await open();
    // The page shows before the window manager reports the window mapped at its place.
    const box = await waitFor("the window's place", () => clipboardBox(app));
    // Far from the window, on the bare desktop.
    const x = box.x > 400 ? 40 : box.x + box.width + 200;
    await check("xdotool", ["mousemove", "--sync", String(x), "700", "click", "1"], {
      env: rig.display.env,
    });
    await closed();
  });

  test("a click on another of the application's windows closes it too", async () => {
    await open();
    // The island's pill, at the top of the screen.
    await check("xdotool", ["mousemove", "--sync", "720", "12", "click", "1"], {
      env: rig.display.env,
    });
    await closed();
  });
});
