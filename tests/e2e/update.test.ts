// Signed updates through the real program and a private HTTPS feed on loopback, trusted through
// the feed's certificate-authority setting. Every broken release is refused with its message and
// leaves the installed folder byte for byte; a good one is downloaded with progress, every
// window saves, the folder is exchanged and the program restarts with the typed text intact.
import assert from "node:assert/strict";
import { cpSync, existsSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { after, before, describe, test } from "node:test";
import { dataRoot } from "./lib/app.ts";
import { attach, detach, switchToWindow, type Attached } from "./lib/driver.ts";
import { recordEvents, recordedEvents } from "./lib/events.ts";
import { check, run } from "./lib/exec.ts";
import {
  copyBundle,
  FeedServer,
  makeAuthority,
  pack,
  PACK_DEADLINE,
  SigningKey,
  snapshot,
  type Authority,
} from "./lib/feed.ts";
import { clickAt } from "./lib/input.ts";
import { callHost } from "./lib/page.ts";
import { binDir, launchPellora, pelloraBuilt, type Pellora } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { screenshot } from "./lib/shots.ts";
import { typeInEditor, waitForShown } from "./lib/views.ts";
import { waitFor, within } from "./lib/wait.ts";
import { activeWindow } from "./lib/x11.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";
const VERSION = "9.0.0";
const PACKAGE = `/releases/pellora-${VERSION}.tar.gz`;
const INVALID = "更新信息校验失败，请稍后重试。";
const UNREACHABLE = "无法连接更新服务，请检查网络连接后重试。";
const NOT_INSTALLED = "未能启动安装程序。当前内容已保存，可重试或从官网下载完整安装包修复。";
const PILL_HALF_HEIGHT = 12;

type Status = {
  phase: string;
  version: string | null;
  bytes: number;
  downloaded: number;
  error: string;
};

// The stored pages' text. A read that fails (the restarting program holds the database for a
// moment) is no answer: it is tried again until the deadline.
async function storedText(home: string): Promise<string> {
  const db = join(dataRoot(home), "pellora.db");
  if (!existsSync(db)) return "";
  return waitFor("a read of the stored pages", async () => {
    const ran = await run("sqlite3", ["-readonly", db, "SELECT search_text FROM pages"]);
    if (ran.code !== 0) throw new Error(ran.stderr.trim());
    return ran.stdout;
  });
}

// A tar.gz of `folder` with one more entry, named `escape`, that points outside it. GNU tar
// keeps such a name only with --absolute-names, and renames the payload file through --transform.
async function escapingPackage(folder: string, out: string, escape: string): Promise<Buffer> {
  const archive = out.replace(/\.gz$/, "");
  const payload = "escape-payload";
  writeFileSync(join(dirname(out), payload), "outside");
  await check("tar", ["-cf", archive, "-C", folder, "."], PACK_DEADLINE);
  await check(
    "tar",
    [
      "-rf",
      archive,
      "--absolute-names",
      `--transform=s|^${payload}$|${escape}|`,
      "-C",
      dirname(out),
      payload,
    ],
    PACK_DEADLINE,
  );
  await check("gzip", ["-f", archive], PACK_DEADLINE);
  return readFileSync(out);
}

describe("signed updates", { skip }, () => {
  let rig: Rig;
  let trusted: Authority;
  let stranger: Authority;
  let key: SigningKey;
  let feed: FeedServer;
  let pellora: Pellora;
  let attached: Attached | undefined;
  let bundle: string;
  let good: Buffer;
  let goodFile: string;

  before(async () => {
    rig = await Rig.start();
    trusted = await makeAuthority(join(rig.root, "ca"), "trusted");
    stranger = await makeAuthority(join(rig.root, "stranger"), "stranger");
    key = await SigningKey.make(join(rig.root, "key"));
    feed = await FeedServer.start(trusted);
    bundle = join(rig.root, "opt", "Pellora");
    copyBundle(binDir(), bundle);
    // The new release: the same programs, and a file that shows the exchange happened.
    const next = join(rig.root, "next");
    copyBundle(bundle, next);
    writeFileSync(join(next, "skills", "release-marker.md"), `Release ${VERSION}\n`);
    goodFile = join(rig.root, `pellora-${VERSION}.tar.gz`);
    good = await pack(next, goodFile);
    await start();
  });
  after(async () => {
    if (attached) await detach(rig.procs, attached);
    await pellora?.program.stop();
    await feed?.stop();
    await rig?.stop();
  });

  // A downloaded package is kept until it is installed or the program ends: each installation
  // that must fail runs in a program of its own.
  async function start(configured = true): Promise<void> {
    const env = {
      PELLORA_UPDATE_HOST: feed.host,
      PELLORA_UPDATE_PUBLIC_KEY: key.publicKey(),
      PELLORA_UPDATE_CA_FILE: trusted.caFile,
    };
    pellora = await launchPellora(rig, { bin: bundle, env: configured ? env : {} });
    attached = await attach(rig.procs, pellora.inspectorPort!, pellora.program);
    await switchToWindow(attached.driver, "main");
    const opened = await callHost(attached.driver, "settings_open", { section: "about" });
    assert.equal(opened.status, 200, opened.text);
    await switchToWindow(attached.driver, "settings");
  }

  async function restart(configured = true): Promise<void> {
    await detach(rig.procs, attached!);
    attached = undefined;
    await pellora.program.stop();
    await start(configured);
  }

  async function call(command: string): Promise<Status | string> {
    await switchToWindow(attached!.driver, "settings");
    const answer = await callHost(attached!.driver, command);
    return answer.status === 200 ? (JSON.parse(answer.text) as Status) : answer.text;
  }

  async function status(command: string): Promise<Status> {
    const answer = await call(command);
    assert.equal(typeof answer, "object", `${command}: ${String(answer)}`);
    return answer as Status;
  }

  async function sign(file: string, comment = `version:${VERSION} file:pellora.tar.gz`) {
    return key.sign(file, comment);
  }

  async function offer(body: Buffer, signature: string, size = body.length, url = PACKAGE) {
    feed.routes.set(PACKAGE, { body });
    const address = url.startsWith("https:") ? url : `https://${feed.host}${url}`;
    feed.offer({ version: VERSION, url: address, signature, size });
  }

  async function onMain() {
    await switchToWindow(attached!.driver, "main");
    return attached!.driver;
  }

  // A click on the pill, which hangs from the top edge, opens the island on its editor.
  async function openIsland(): Promise<void> {
    const pid = await pellora.program.pid();
    const island = await waitForShown(
      rig.display,
      pid,
      (w) => w.title.startsWith("Pellora") && w.box.y === 0,
      "the island",
    );
    await clickAt(
      rig.display,
      island.box.x + island.box.width / 2,
      island.box.y + PILL_HALF_HEIGHT,
    );
    await waitFor(
      "the island to take the keyboard",
      async () => (await activeWindow(rig.display)) === island.id,
    );
  }

  // Whether the program has the HTTPS client's library mapped.
  async function curlMapped(): Promise<boolean> {
    const maps = readFileSync(`/proc/${await pellora.program.pid()}/maps`, "utf8");
    return /\/libcurl[^/\s]*\.so/.test(maps);
  }

  test("broken releases are refused with their messages and change nothing", async () => {
    const before = snapshot(bundle);
    const signature = await sign(goodFile);

    // The feed's certificate is verified: an authority nobody trusted is refused. The HTTPS
    // client's library comes only with that first check.
    assert.equal(await curlMapped(), false, "libcurl before any check");
    feed.present(stranger);
    await offer(good, signature);
    let found = await status("update_check");
    assert.deepEqual([found.phase, found.error], ["error", UNREACHABLE]);
    assert.equal(await curlMapped(), true, "libcurl once a check ran");
    feed.present(trusted);

    await offer(good, signature, good.length, `https://localhost:${feed.port}${PACKAGE}`);
    found = await status("update_check");
    assert.deepEqual([found.phase, found.error], ["error", INVALID], "a foreign host");

    const flipped = Buffer.from(good);
    flipped[flipped.length >> 1] ^= 1;
    const signedFor = async (comment: string) => sign(goodFile, comment);
    const edited = signature.replace(`version:${VERSION}`, `version:${VERSION} edited`);
    const downloads: [string, Buffer, string, number][] = [
      ["a flipped byte", flipped, signature, good.length],
      ["a wrong size", good, signature, good.length + 1],
      ["a wrong signed version", good, await signedFor("version:8.0.0"), good.length],
      ["no signed version", good, await signedFor("file:pellora.tar.gz"), good.length],
      ["an edited trusted comment", good, edited, good.length],
    ];
    for (const [why, body, sig, size] of downloads) {
      await offer(body, sig, size);
      assert.equal((await status("update_check")).phase, "available", why);
      const answer = await status("update_download");
      assert.deepEqual([answer.phase, answer.error], ["available", INVALID], why);
    }

    const scriptOnly = join(rig.root, "script-only");
    copyBundle(bundle, scriptOnly);
    writeFileSync(join(scriptOnly, "pellora"), "#!/bin/sh\nexit 0\n", { mode: 0o755 });
    const installs: [string, string][] = [
      ["an entry that escapes", "escape.tar.gz"],
      ["a package that can't run here", "script.tar.gz"],
    ];
    for (const [why, name] of installs) {
      if (name === "script.tar.gz") await restart();
      const file = join(rig.root, name);
      const body =
        name === "escape.tar.gz"
          ? await escapingPackage(bundle, file, "../../escaped.txt")
          : await pack(scriptOnly, file);
      await offer(body, await sign(file));
      assert.equal((await status("update_check")).phase, "available", why);
      assert.equal((await status("update_download")).phase, "ready", why);
      const answer = await status("update_install");
      assert.deepEqual([answer.phase, answer.error], ["ready", NOT_INSTALLED], why);
      assert.deepEqual(snapshot(bundle), before, `${why}: the installation is unchanged`);
    }
    assert.ok(!existsSync(join(rig.root, "escaped.txt")));
    assert.ok(!existsSync(join(rig.root, "opt", "escaped.txt")));
    await screenshot(rig.display, "update-refused");

    // The notes are still editable after every refusal.
    await openIsland();
    await typeInEditor(rig.display, await onMain(), "still editable");
    await waitFor("the typed text in the database", async () =>
      (await storedText(rig.home)).includes("still editable"),
    );
  });

  test("quitting during a download that trickles ends the program at once", async () => {
    await restart();
    const signature = await sign(goodFile);
    // One byte a second: the package would take days, and the read time-out is two minutes.
    feed.routes.set(PACKAGE, { body: good, pieces: good.length, paceMs: 1000 });
    feed.offer({
      version: VERSION,
      url: `https://${feed.host}${PACKAGE}`,
      signature,
      size: good.length,
    });
    assert.equal((await status("update_check")).phase, "available");
    await recordEvents(attached!.driver);
    await attached!.driver.executeScript(
      `fetch("ipc://localhost/update_download", { method: "POST",
        body: new TextEncoder().encode("{}").buffer }).catch(() => {});`,
    );
    await waitFor("the first bytes of the package", async () =>
      (await recordedEvents(attached!.driver)).some(
        ([name, payload]) => name === "update-state" && JSON.parse(payload).downloaded > 0,
      ),
    );
    await detach(rig.procs, attached!);
    attached = undefined;
    await pellora.program.signal("SIGTERM");
    // The grace that the rig gives before SIGKILL is far longer: only the stopped transfer
    // lets the program end this soon.
    const exit = await within("the program to end", pellora.program.exited, 5_000);
    assert.deepEqual([exit.code, exit.signal], [0, null], pellora.program.output());
    await start();
  });

  test("a signed newer release is installed and the program restarts with the text intact", async () => {
    await restart();
    const signature = await sign(goodFile);
    feed.routes.set(PACKAGE, { body: good, pieces: 8, paceMs: 60 });
    feed.offer({
      version: VERSION,
      url: `https://${feed.host}${PACKAGE}`,
      signature,
      size: good.length,
    });
    await switchToWindow(attached!.driver, "settings");
    await recordEvents(attached!.driver);
    const found = await status("update_check");
    assert.deepEqual(
      [found.phase, found.version, found.bytes],
      ["available", VERSION, good.length],
    );
    const ready = await status("update_download");
    assert.deepEqual([ready.phase, ready.downloaded], ["ready", good.length]);
    const states = (await recordedEvents(attached!.driver))
      .filter(([name]) => name === "update-state")
      .map(([, payload]) => JSON.parse(payload) as Status);
    const progress = states.filter((s) => s.phase === "downloading" && s.downloaded > 0);
    assert.ok(progress.length > 0, "progress was reported");
    assert.ok(progress.every((s) => s.downloaded < good.length));

    // Text typed just before the installation starts, not yet saved by the autosave.
    const text = "before the update 更新前";
    await openIsland();
    // The island offers the version found, on its status line.
    await switchToWindow(attached!.driver, "main");
    await waitFor("the island's update notice", async () => {
      const shown = (await attached!.driver.executeScript(
        "return document.querySelector('.update-open')?.textContent ?? ''",
      )) as string;
      return shown.trim() === `新版本 ${VERSION}`;
    });
    await screenshot(rig.display, "update-notice-dark");
    await switchToWindow(attached!.driver, "settings");
    const look = JSON.parse((await callHost(attached!.driver, "appearance_get")).text);
    const light = { ...look, theme: "light" };
    const set = await callHost(attached!.driver, "appearance_set", {
      appearance: light,
      reselectMaterial: false,
    });
    assert.equal(set.status, 200, set.text);
    await switchToWindow(attached!.driver, "main");
    await waitFor("the light island", async () =>
      attached!.driver.executeScript(`return document.documentElement.dataset.theme === "light";`),
    );
    await screenshot(rig.display, "update-notice-light");
    await typeInEditor(rig.display, attached!.driver, text);
    await screenshot(rig.display, "update-typed");
    await switchToWindow(attached!.driver, "settings");
    await attached!.driver.executeScript(
      `fetch("ipc://localhost/update_install", { method: "POST",
        body: new TextEncoder().encode("{}").buffer }).catch(() => {});`,
    );
    await waitFor(
      "the folder exchanged",
      () => existsSync(join(bundle, "skills", "release-marker.md")),
      {
        timeoutMs: 90_000,
      },
    );
    assert.ok((await storedText(rig.home)).includes(text), "saved before the exchange");
    await waitFor("the old folder removed, nothing left beside", async () => {
      return (await check("ls", ["-A", join(rig.root, "opt")])).trim() === "Pellora";
    });

    // The same process, restarted: attach to its new inspector and find the text in the island.
    await detach(rig.procs, attached!);
    attached = undefined;
    attached = await attach(rig.procs, pellora.inspectorPort!, pellora.program);
    await switchToWindow(attached.driver, "main");
    await waitFor("the text in the restarted island", async () => {
      const shown = (await attached!.driver.executeScript(
        "return document.querySelector('.ProseMirror')?.textContent ?? ''",
      )) as string;
      return shown.includes(text);
    });
    assert.ok(pellora.program.running);
    await openIsland();
    await screenshot(rig.display, "update-restarted");
    assert.ok((await storedText(rig.home)).includes(text));
  });

  test("without a feed host or key a check names the configuration", async () => {
    await restart(false);
    const answer = await status("update_check");
    assert.deepEqual([answer.phase, answer.error], ["error", "无法配置更新服务"]);
  });
});
