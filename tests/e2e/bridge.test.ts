// The command bridge and the page's confinement, seen from inside a real web view of the lab
// shell: grants, argument failures, the content security policy and loopback addresses.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { connect, createServer, type Server } from "node:net";
import { after, before, describe, test } from "node:test";
import { RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { check } from "./lib/exec.ts";
import { callHost, callHostWithBytes } from "./lib/page.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { waitFor } from "./lib/wait.ts";
import { waitForShown } from "./lib/views.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";
const EIGHT_MIB = 8 * 1024 * 1024;

// Exactly `bytes` bytes of UTF-8: Chinese, emoji, a NUL and line ends, padded with ASCII.
function limitText(bytes: number): string {
  const unit = "笔记 note 🙂\u0000\n";
  let text = unit.repeat(Math.floor(bytes / Buffer.byteLength(unit)));
  text += "a".repeat(bytes - Buffer.byteLength(text));
  return text;
}

describe("bridge in a real web view", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  before(async () => {
    rig = await Rig.start();
    app = await RunningApp.start(rig, { args: ["--lab-shell"] });
    await switchToWindow(app.driver, "main");
  });
  after(async () => {
    await app?.stop();
    await rig?.stop();
  });

  test("a granted command answers; others get the ACL refusal", async () => {
    const info = await callHost(app.driver, "session_info");
    assert.equal(info.status, 200, info.text);
    assert.equal(JSON.parse(info.text).window, "main");
    assert.equal(JSON.parse(info.text).automation, true, "a test run says so");
    for (const command of [
      "font_families", // granted to the settings window only
      "clipboard_list", // granted to the clipboard window only
      "plugin:window|minimize",
      "Session_info",
      "no_such_command",
    ]) {
      const answer = await callHost(app.driver, command);
      assert.equal(answer.text, `Command ${command} not allowed by ACL`);
      assert.notEqual(answer.status, 200);
    }
  });

  // A bytes body stops every command with keys at its first one, so nothing runs; the commands
  // without keys run, except the few that would end the run or reach the network.
  test("every command the lab's windows may call is there, switched off or not", async () => {
    const grants = JSON.parse(
      readFileSync(new URL("../../config/permissions.json", import.meta.url), "utf8"),
    ).windows as Record<string, string[]>;
    const acting = new Set([
      "storage_finish_exit",
      "system_ready",
      "update_check",
      "update_download",
      "update_install",
    ]);
    const opened = await callHost(app.driver, "open_lab_window", { label: "settings" });
    assert.equal(opened.status, 200, opened.text);
    for (const label of ["main", "settings"]) {
      await switchToWindow(app.driver, label);
      const missing: string[] = [];
      for (const command of grants[label]!) {
        if (command.startsWith("plugin:") || acting.has(command)) continue;
        const answer = await callHostWithBytes(app.driver, command, 16);
        if (answer.text === `Command ${command} not found`) missing.push(command);
      }
      assert.deepEqual(missing, [], `unregistered for ${label}`);
    }
    const limit = await callHost(app.driver, "clipboard_settings");
    assert.equal(limit.text, "请使用保存原型入口");
    await switchToWindow(app.driver, "main");
    const status = await callHost(app.driver, "lifecycle_status");
    assert.equal(status.text, "Start with --poc-05 and wait for ready");
    const listed = await callHost(app.driver, "clipboard_history_list", { query: "", count: 5 });
    assert.equal(listed.text, "请使用保存原型入口");
    // The window closes before its answer can come back.
    await switchToWindow(app.driver, "settings");
    await app.driver.executeScript(
      `void fetch("ipc://localhost/close_window", {
         method: "POST",
         body: new TextEncoder().encode("{}").buffer,
       }).catch(() => {});`,
    );
    await waitFor("the settings window to close", async () => {
      const urls: string[] = [];
      for (const handle of await app.driver.getAllWindowHandles()) {
        await app.driver.switchTo().window(handle);
        urls.push(await app.driver.getCurrentUrl());
      }
      return !urls.some((url) => url.includes("window=settings"));
    });
    await switchToWindow(app.driver, "main");
  });

  test("a new window asked for by WebDriver is an existing view", async () => {
    const { driver } = app;
    const before = await driver.getAllWindowHandles();
    await driver.switchTo().newWindow("window");
    assert.deepEqual((await driver.getAllWindowHandles()).sort(), [...before].sort());
    await switchToWindow(driver, "main");
  });

  test("a bad argument gets the argument failure text", async () => {
    const cases: [string, unknown, string, RegExp][] = [
      ["close_window", { preview: [1] }, "preview", /./],
      ["close_window", { preview: [-1, true] }, "preview", /./],
      ["open_lab_window", {}, "label", /label/],
      ["open_lab_window", { label: null }, "label", /./],
      ["open_lab_window", { label: 7 }, "label", /./],
      ["dispatch", { action: { type: "jump", intent: 1 } }, "action", /./],
    ];
    for (const [command, args, key, detail] of cases) {
      const answer = await callHost(app.driver, command, args);
      const prefix = `invalid args \`${key}\` for command \`${command}\`: `;
      assert.ok(answer.text.startsWith(prefix), `${JSON.stringify(args)} gave ${answer.text}`);
      assert.match(answer.text.slice(prefix.length), detail);
      assert.notEqual(answer.status, 200);
    }
    const own = await callHost(app.driver, "open_lab_window", { label: "island" });
    assert.equal(own.text, "Unknown laboratory window");
  });

  test("8 MiB bodies cross the bridge whole", async () => {
    const { driver } = app;
    const refused = await callHostWithBytes(driver, "open_lab_window", EIGHT_MIB);
    assert.equal(
      refused.text,
      "invalid args `label` for command `open_lab_window`: command open_lab_window expected a " +
        "value for key label but the IPC call used a bytes payload",
    );

    // The sample's text at its byte limit, beside 8 MiB of an argument the command ignores,
    // goes in with a collapse and comes back from the host's copy.
    const resumed = JSON.parse((await callHost(driver, "resume_sample")).text);
    const text = limitText(262_144);
    const intent = resumed.state.intent + 1;
    const snapshot = { schemaVersion: 1, pageId: "sample-page", revision: 1, title: "大", text };
    const action = { type: "collapse", intent, requestId: "bulk-1", snapshot };
    const saved = await callHost(driver, "dispatch", { action, padding: "x".repeat(EIGHT_MIB) });
    assert.equal(saved.status, 200, saved.text.slice(0, 200));
    assert.equal(JSON.parse(saved.text).outcome, "saved");
    const back = JSON.parse((await callHost(driver, "resume_sample")).text);
    assert.equal(back.snapshot.text, text);
    assert.deepEqual({ ...back.snapshot, text: "" }, { ...snapshot, text: "" });
  });

  test("the page hears its window resized and moved, in points", async () => {
    const { driver, rig } = app;
    await driver.executeScript(`
      window.__heard = [];
      const deliver = window.__pelloraEvent;
      window.__pelloraEvent = (name, payload) => {
        window.__heard.push([name, JSON.parse(payload)]);
        deliver?.(name, payload);
      };`);
    const pid = await app.pellora.program.pid();
    const shown = await waitForShown(rig.display, pid, (w) => w.title.startsWith("Pellora"), "it");
    const env = rig.display.env;
    await check("xdotool", ["windowsize", shown.id, "600", "500"], { env });
    await check("xdotool", ["windowmove", shown.id, "210", "170"], { env });
    type Heard = [string, Record<string, number>][];
    const heard = await waitFor("both notices", async () => {
      const all = (await driver.executeScript("return window.__heard")) as Heard;
      const resized = all.filter(([name]) => name === "window-resized").at(-1);
      const moved = all.filter(([name]) => name === "window-moved").at(-1);
      return resized?.[1].width === 600 && moved ? { resized, moved } : undefined;
    });
    assert.deepEqual(heard.resized[1], { width: 600, height: 500 });
    assert.deepEqual(Object.keys(heard.moved[1]), ["x", "y"]);
  });

  test("an inline script does not run", async () => {
    const outcome = (await app.driver.executeAsyncScript(`
      const done = arguments[0];
      document.addEventListener("securitypolicyviolation", (e) => {
        done({ directive: e.effectiveDirective, ran: window.__inlineRan ?? null });
      }, { once: true });
      const script = document.createElement("script");
      script.textContent = "window.__inlineRan = true";
      document.head.append(script);
    `)) as { directive: string; ran: boolean | null };
    assert.equal(outcome.ran, null);
    assert.match(outcome.directive, /^script-src/);
  });

  describe("a loopback listener", () => {
    let server: Server;
    let port = 0;
    const seen: string[] = [];
    before(async () => {
      // Each connection is recorded by its first line, or as "(silent)" when it sent nothing.
      server = createServer((socket) => {
        let first = "";
        socket.once("data", (data) => (first = data.toString("latin1").split("\r\n")[0]));
        socket.on("error", () => {});
        socket.on("close", () => seen.push(first || "(silent)"));
        socket.setTimeout(2_000, () => socket.destroy());
      });
      await new Promise<void>((done) => server.listen(0, "127.0.0.1", done));
      port = (server.address() as { port: number }).port;
    });
    after(() => new Promise<void>((done) => server.close(() => done())));

    test("is reached by no fetch, image or navigation from the page", async () => {
      const { driver } = app;
      const loads = (await driver.executeAsyncScript(
        `
        const [port, done] = arguments;
        const base = "http://127.0.0.1:" + port;
        const fetched = fetch(base + "/fetch").then(() => "loaded", (e) => "refused");
        const image = new Promise((settle) => {
          const img = new Image();
          img.onload = () => settle("loaded");
          img.onerror = () => settle("refused");
          img.src = base + "/image.png";
          document.body.append(img);
        });
        Promise.all([fetched, image]).then(([fetch, image]) => done({ fetch, image }));
      `,
        port,
      )) as { fetch: string; image: string };
      assert.deepEqual(loads, { fetch: "refused", image: "refused" });

      const before = await driver.getCurrentUrl();
      await driver.executeScript(
        `window.__stayed = true; location.href = "http://127.0.0.1:" + arguments[0] + "/page";`,
        port,
      );
      // A command round trip after the attempt: the page is still the same document.
      const info = await callHost(driver, "session_info");
      assert.equal(info.status, 200);
      assert.equal(await driver.executeScript("return window.__stayed === true"), true);
      assert.equal(await driver.getCurrentUrl(), before);

      // The listener works: the test's own connection arrives, and it is the only one.
      const probe = connect(port, "127.0.0.1", () => probe.end("PROBE\r\n"));
      probe.on("error", () => {});
      await waitFor("the test's own connection", () => seen.includes("PROBE"));
      assert.deepEqual(seen, ["PROBE"]);
    });
  });
});
