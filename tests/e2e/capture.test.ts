// The clipboard history against other programs' copies (xclip, a GTK text window, an owner that
// stalls or marks a secret): what is kept, with which text, kind and thumbnail; what is not;
// and the copied-link prompt that a web link brings up in the island.
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, writeFileSync, existsSync, chmodSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { after, before, describe, test } from "node:test";
import { dataRoot, RunningApp } from "./lib/app.ts";
import { saveTheme } from "./lib/appearance.ts";
import { buildOwner, noisyPng, offerCopy, requestsSeen, xclipCopy } from "./lib/clipboard.ts";
import { switchToWindow } from "./lib/driver.ts";
import { check, run } from "./lib/exec.ts";
import { focusWindow, key, typeText } from "./lib/input.ts";
import { outlineSpan } from "./lib/island.ts";
import { callHost } from "./lib/page.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { buildProbe } from "./lib/probe.ts";
import type { Started } from "./lib/processes.ts";
import { Rig } from "./lib/rig.ts";
import { screenshot, windowShot } from "./lib/shots.ts";
import { clickElement, element, waitForShown } from "./lib/views.ts";
import { waitFor } from "./lib/wait.ts";
import { waitForWindow } from "./lib/x11.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";

// xclip says so once it owns the clipboard.
async function owning(copier: Started): Promise<void> {
  await waitFor("xclip to own the clipboard", () =>
    copier.output().includes("Waiting for selection requests"),
  );
}

interface Row {
  kind: string;
  text: string;
  thumb: number;
}

async function entries(home: string): Promise<Row[]> {
  const db = join(dataRoot(home), "clipboard-history", "history.db");
  if (!existsSync(db)) return [];
  const ran = await run("sqlite3", [
    "-readonly",
    "-json",
    db,
    "SELECT kind, text, (SELECT count(*) FROM thumbnails t WHERE t.entry_id = e.id) AS thumb " +
      "FROM entries e ORDER BY sort_order DESC",
  ]);
  if (ran.code !== 0) return [];
  return ran.stdout.trim() ? (JSON.parse(ran.stdout) as Row[]) : [];
}

// A stand-in default browser that writes the address it was given to a file.
function installBrowser(rig: Rig): string {
  const opened = join(rig.root, "browser-opened.txt");
  const script = join(rig.root, "browser.sh");
  writeFileSync(script, `#!/bin/sh\nprintf '%s' "$1" > '${opened}'\n`);
  chmodSync(script, 0o755);
  const apps = join(rig.home, ".local", "share", "applications");
  mkdirSync(apps, { recursive: true });
  writeFileSync(
    join(apps, "stand-in-browser.desktop"),
    `[Desktop Entry]\nType=Application\nName=Stand-in browser\nExec=${script} %u\n` +
      "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n",
  );
  mkdirSync(join(rig.home, ".config"), { recursive: true });
  writeFileSync(
    join(rig.home, ".config", "mimeapps.list"),
    "[Default Applications]\nx-scheme-handler/https=stand-in-browser.desktop\n" +
      "x-scheme-handler/http=stand-in-browser.desktop\n",
  );
  return opened;
}

describe("clipboard capture", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  let opened: string;
  before(async () => {
    rig = await Rig.start();
    opened = installBrowser(rig);
    app = await RunningApp.start(rig);
    await switchToWindow(app.driver, "main");
    const pid = await app.pellora.program.pid();
    await waitForShown(rig.display, pid, (w) => w.title.startsWith("Pellora"), "the island");
    // Capture starts with the island's "ready"; a first copy proves it runs.
    await waitFor(
      "capture to run",
      async () => {
        xclipCopy(rig, "UTF8_STRING", "warm-up");
        return (await entries(rig.home)).some((e) => e.text === "warm-up");
      },
      { timeoutMs: 60_000, intervalMs: 2_000 },
    );
  });
  after(async () => {
    await app?.stop().catch(() => {});
    await rig?.stop();
  });

  // The collapsed pill and the link prompt over it sit on the outline that the host draws: at
  // their middle height, both span exactly the outline's width, in either theme and after any
  // scroll into view that a click asked for.
  async function assertOnOutline(theme: string): Promise<void> {
    await switchToWindow(app.driver, "main");
    const layout = JSON.parse((await callHost(app.driver, "island_layout")).text) as {
      geometry: { contours: [number, number][][] };
    };
    const drawn = (await app.driver.executeScript(
      `return [".compact", ".link-prompt"].map((css) => {
         const r = document.querySelector(css).getBoundingClientRect();
         return { css, left: r.left, right: r.right, middle: r.top + r.height / 2 };
       });`,
    )) as { css: string; left: number; right: number; middle: number }[];
    for (const box of drawn) {
      const outline = outlineSpan(layout.geometry.contours[0]!, box.middle);
      const where =
        `${theme}: ${box.css} at ${box.left}..${box.right}, ` +
        `the outline at ${outline.left}..${outline.right}`;
      assert.ok(Math.abs(box.left - outline.left) <= 1, where);
      assert.ok(Math.abs(box.right - outline.right) <= 1, where);
    }
  }

  const top = async (what: string, match: (row: Row) => boolean) =>
    waitFor(what, async () => {
      const first = (await entries(rig.home))[0];
      return first && match(first) ? first : undefined;
    });

  test("text, HTML, RTF, a large PNG, files and a GTK copy are kept with their text", async () => {
    xclipCopy(rig, "UTF8_STRING", "plain words");
    await top("plain text", (r) => r.kind === "text" && r.text === "plain words");
    xclipCopy(rig, "text/html", "<p>Hello <b>rich</b> world</p>");
    await top("HTML", (r) => r.kind === "rich" && r.text.includes("Hello rich world"));
    xclipCopy(rig, "text/rtf", String.raw`{\rtf1\ansi Hello {\b rtf} text}`);
    await top("RTF", (r) => r.kind === "rich" && r.text.includes("Hello rtf text"));
    const png = noisyPng(3000, 2000);
    assert.ok(png.length > 4 * 1024 * 1024, "the PNG travels in many chunks");
    xclipCopy(rig, "image/png", png);
    await top("the PNG", (r) => r.kind === "image" && r.thumb === 1);
    const file = join(rig.root, "report 1.txt");
    writeFileSync(file, "report");
    xclipCopy(rig, "text/uri-list", `file://${file.replaceAll(" ", "%20")}\r\n`);
    await top("the file list", (r) => r.kind === "files" && r.text === file);

    const probe = rig.launch(await buildProbe(rig.root), []);
    await probe.pid();
    const window = await waitForWindow(rig.display, { name: "^rig probe$", onlyVisible: true });
    await focusWindow(rig.display, window);
    await typeText(rig.display, "from gtk 你好");
    await key(rig.display, "ctrl+a", "ctrl+c");
    await top("the GTK copy", (r) => r.text === "from gtk 你好");

    const before = (await entries(rig.home)).length;
    xclipCopy(rig, "UTF8_STRING", "plain words");
    await top("the repeat on top", (r) => r.text === "plain words");
    assert.equal((await entries(rig.home)).length, before);
    await screenshot(rig.display, "capture-after-copies");
  });

  test("a file manager's NUL-ended file lists and a copy of web links are kept", async () => {
    const files = ["a b.txt", "中文.txt"].map((name) => join(rig.root, name));
    for (const file of files) writeFileSync(file, file);
    const urls = files.map((file) => pathToFileURL(file).href);
    // As a file manager built on libfm offers a copy: both lists end in a NUL byte.
    const offered = await offerCopy(rig, {
      "x-special/gnome-copied-files": `copy\n${urls.join("\n")}\0`,
      "text/uri-list": `${urls.join("\r\n")}\r\n\0`,
      UTF8_STRING: `${files.join("\n")}\0`,
    });
    await top("the file list", (r) => r.kind === "files" && r.text === files.join("\n"));
    await rig.procs.stop(offered);
    await offerCopy(rig, { "x-special/gnome-copied-files": `cut\n${urls[1]}\0` });
    await top("the cut file", (r) => r.kind === "files" && r.text === files[1]);

    const links = ["https://example.com/a", "https://example.org/b?q=1"];
    await offerCopy(rig, { "text/uri-list": `# two links\r\n${links.join("\r\n")}\r\n` });
    await top("the links as text", (r) => r.kind === "text" && r.text === links.join("\n"));
    await offerCopy(rig, { "text/uri-list": `${links[0]}\r\n`, UTF8_STRING: "Example page" });
    await top("the owner's own text", (r) => r.kind === "text" && r.text === "Example page");

    // One copied link brings up the prompt, as a copied address in a text does.
    await switchToWindow(app.driver, "main");
    await offerCopy(rig, { "text/uri-list": "https://prompt.example/page\r\n" });
    await top("the link", (r) => r.text === "https://prompt.example/page");
    await waitFor("the prompt for the copied link", async () =>
      (
        (await app.driver.executeScript(
          "return document.querySelector('.link-prompt')?.textContent ?? ''",
        )) as string
      ).includes("prompt.example"),
    );
    await owning(xclipCopy(rig, "UTF8_STRING", "no link here"));
    await top("a plain copy after the link", (r) => r.text === "no link here");
  });

  test("a copied web link offers to open it, and opens exactly that address", async () => {
    const refused = xclipCopy(rig, "UTF8_STRING", "  www.Example.com/a b?q=1#top ");
    await waitFor("the first copy read", () => requestsSeen(refused) >= 1);
    xclipCopy(rig, "UTF8_STRING", "  https://Example.com/docs?q=1#top \n");
    const prompt = await element(app.driver, ".link-prompt");
    // Two animation frames: the prompt has been painted.
    await app.driver.executeAsyncScript(
      "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(done));",
    );
    await screenshot(rig.display, "capture-link-prompt");
    const pid = await app.pellora.program.pid();
    const island = await waitForShown(
      rig.display,
      pid,
      (w) => w.title.startsWith("Pellora"),
      "island",
    );
    await windowShot(rig.display, island.id, "capture-link-prompt-window");
    assert.equal(await prompt.getAttribute("data-phase"), "topPrompt");
    await assertOnOutline("dark");
    const shown = (await app.driver.executeScript(
      "return document.querySelector('.link-prompt')?.textContent ?? ''",
    )) as string;
    assert.match(shown, /example\.com/);
    // A real click on the prompt's open button.
    await clickElement(
      rig.display,
      island.box,
      await element(app.driver, ".link-prompt .link-open"),
    );
    const address = await waitFor(
      "the browser",
      () => (existsSync(opened) ? readFileSync(opened, "utf8") : undefined),
      { timeoutMs: 15_000 },
    ).catch((error: Error) => {
      throw new Error(`${error.message}\n${app.pellora.program.output().slice(-3000)}`);
    });
    assert.equal(address, "https://example.com/docs?q=1#top");

    // The same prompt in the light theme.
    await saveTheme(app.driver, "light");
    await switchToWindow(app.driver, "main");
    await waitFor(
      "the light island",
      async () =>
        (await app.driver.executeScript(
          "return document.documentElement.dataset.theme ?? document.body.className",
        )) as string,
    );
    xclipCopy(rig, "UTF8_STRING", "https://light.example/");
    await element(app.driver, ".link-prompt");
    // The island has come to rest: its prompt stays where it was over two looks.
    let last = "";
    await waitFor(
      "the island at rest",
      async () => {
        const now = (await app.driver.executeScript(
          "return JSON.stringify(document.querySelector('.link-prompt')?.getBoundingClientRect())",
        )) as string;
        const still = now === last;
        last = now;
        return still;
      },
      { intervalMs: 300 },
    );
    await windowShot(rig.display, island.id, "capture-link-prompt-light");
    await assertOnOutline("light");
  });

  test("an oversized, corrupt, stalled, secret or vanished copy stores nothing", async () => {
    const owner = await buildOwner(rig.root);
    const count = async () => (await entries(rig.home)).length;
    const before = await count();
    // Each bad copy is asked for its data before the next one comes.
    const asked = async (owner: Started, what: string, requests = 2) =>
      waitFor(what, () => requestsSeen(owner) >= requests, { timeoutMs: 20_000 });
    // xclip counts a data request once it is served, and the oversized one never is.
    await owning(xclipCopy(rig, "UTF8_STRING", "x".repeat(33 * 1024 * 1024)));
    await asked(xclipCopy(rig, "image/png", "not a png at all"), "the corrupt copy", 1);
    const stalled = rig.procs.spawn("stalled owner", owner, ["stall"], { env: rig.env() });
    await asked(stalled, "the stalled copy");
    const secret = rig.procs.spawn("secret owner", owner, ["secret"], { env: rig.env() });
    await asked(secret, "the secret copy");
    // The secret's owner exits: its leaving reads as nothing.
    await rig.procs.stop(secret);
    xclipCopy(rig, "UTF8_STRING", "after trouble");
    await top("the next copy", (r) => r.text === "after trouble");
    assert.equal(await count(), before + 1);
    assert.ok(!(await entries(rig.home)).some((r) => r.text === "hunter2"));
  });

  test("an entry copied back from the clipboard window is not captured again", async () => {
    await owning(xclipCopy(rig, "UTF8_STRING", "copied back later"));
    await top("the first copy", (r) => r.text === "copied back later");
    await owning(xclipCopy(rig, "UTF8_STRING", "newest copy"));
    await top("the second copy", (r) => r.text === "newest copy");
    const before = (await entries(rig.home)).map((r) => r.text);
    await key(rig.display, "ctrl+grave");
    await waitFor("the clipboard list", async () => {
      await switchToWindow(app.driver, "clipboard");
      return app.driver.executeScript(
        `const root = document.querySelector(".clipboard-panel.visible");
        return !!root?.querySelector(".entry.focused") && getComputedStyle(root).opacity === "1";`,
      );
    });
    // Ctrl+C on the second row: the entry goes to the clipboard and keeps its place.
    await key(rig.display, "Down", "ctrl+c");
    await waitFor("the entry on the clipboard", async () => {
      const out = await check("xclip", ["-selection", "clipboard", "-o"], { env: rig.env() });
      return out === "copied back later";
    });
    await owning(xclipCopy(rig, "UTF8_STRING", "after copying back"));
    await top("the next copy", (r) => r.text === "after copying back");
    assert.deepEqual(
      (await entries(rig.home)).map((r) => r.text),
      ["after copying back", ...before],
    );
    await switchToWindow(app.driver, "main");
  });

  test("fifty copies 200 ms apart give fifty entries that survive a kill", async () => {
    for (let i = 0; i < 50; i++) {
      await owning(xclipCopy(rig, "UTF8_STRING", `burst ${i}`));
      await new Promise((resolve) => setTimeout(resolve, 200)); // the user's pace, not a wait
    }
    const burst = async () => (await entries(rig.home)).filter((r) => r.text.startsWith("burst "));
    await waitFor("fifty entries", async () => (await burst()).length === 50);
    process.kill(await app.pellora.program.pid(), "SIGKILL");
    await app.pellora.program.exited;
    assert.equal((await burst()).length, 50);
    assert.equal((await burst())[0].text, "burst 49");
  });
});
