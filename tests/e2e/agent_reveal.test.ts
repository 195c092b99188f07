// Agents that show things: expand, open and collapse move the real island and the settings
// window; restore brings a deleted page back into the pager; requests are served while another
// application's full-screen window hides the island; a process of another user gets nothing.
import assert from "node:assert/strict";
import { chmodSync, linkSync, mkdtempSync, rmSync, statSync } from "node:fs";
import { dirname, join } from "node:path";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { answered, companion, socketPath } from "./lib/agent.ts";
import { dataRoot, RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { check, run } from "./lib/exec.ts";
import { focusWindow } from "./lib/input.ts";
import { callHost } from "./lib/page.ts";
import { launchPellora, pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { screenshot } from "./lib/shots.ts";
import { waitForShown } from "./lib/views.ts";
import { islandState as readIsland, waitIslandState } from "./lib/island.ts";
import { waitFor, within } from "./lib/wait.ts";
import { activeWindow, geometry, waitForWindow } from "./lib/x11.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";
const OTHER_PID = "4242"; // xmessage names no process; any other than ours will do
const NOBODY = "65534";

const ok = answered;

// A hello on the agent socket: "closed" when the host hung up without a byte.
const OTHER_USER_HELLO = `
import json, socket, struct, sys, uuid
body = json.dumps({"protocol": 1, "requestId": str(uuid.uuid4()), "instanceId": "",
                   "expiresAt": 0, "operation": {"type": "hello"}}, separators=(",", ":"))
s = socket.socket(socket.AF_UNIX)
s.settimeout(20)
s.connect(sys.argv[1])
try:
    s.sendall(struct.pack("<I", len(body)) + body.encode())
    print("answered" if s.recv(1) else "closed")
except (BrokenPipeError, ConnectionResetError):  # hung up at once, the request unread
    print("closed")
`;

describe("agents that show the island", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  let other: string;
  let islandId: string;
  const cli = (...args: string[]) => companion(rig.env(), args);
  const x = (args: string[]) => check(args[0], args.slice(1), { env: rig.display.env });
  const islandState = async () => {
    await switchToWindow(app.driver, "main");
    return readIsland(app.driver);
  };
  const waitState = (what: string, want: { expanded?: boolean; phase?: string }) =>
    waitIslandState(app.driver, what, want, islandState);
  const editorText = async () => {
    await switchToWindow(app.driver, "main");
    return (await app.driver.executeScript(
      "return document.querySelector('.ProseMirror')?.innerText ?? null;",
    )) as string | null;
  };
  const host = async (name: string, args: unknown = {}) => {
    await switchToWindow(app.driver, "main");
    const answer = await callHost(app.driver, name, args);
    assert.equal(answer.status, 200, `${name}: ${answer.text}`);
    return JSON.parse(answer.text || "null");
  };

  before(async () => {
    rig = await Rig.start({ compositor: true });
    rig.launch("xmessage", ["-geometry", "360x160+80+560", "another application"]);
    other = await waitForWindow(rig.display, { className: "^Xmessage$", onlyVisible: true });
    await x(["xprop", "-id", other, "-f", "_NET_WM_PID", "32c", "-set", "_NET_WM_PID", OTHER_PID]);
    app = await RunningApp.start(rig, { args: [] });
    await switchToWindow(app.driver, "main");
    const pid = await app.pellora.program.pid();
    islandId = (
      await waitForShown(rig.display, pid, (w) => w.title.startsWith("Pellora"), "island")
    ).id;
    await waitState("the island ready", { phase: "normal", expanded: false });
  });
  after(async () => {
    await app?.stop();
    await rig?.stop();
  });

  test("expand opens the island with the keyboard; collapse closes it", async () => {
    await focusWindow(rig.display, other);
    const expanded = ok(await cli("expand"), "read");
    assert.equal(expanded.expanded, true);
    assert.equal(expanded.focused, true);
    await waitState("the island expanded", { expanded: true });
    assert.equal(await activeWindow(rig.display), islandId);
    await screenshot(rig.display, "agent-expand");
    assert.equal(ok(await cli("collapse"), "read").expanded, false);
    await waitState("the island collapsed", { expanded: false });
    await screenshot(rig.display, "agent-collapse");
  });

  test("open selects a daily page in the island and shows an archived one read-only", async () => {
    const first = ok(await cli("create", "--title", "First", "--text", "first page"));
    const second = ok(await cli("create", "--title", "Second", "--text", "second page"));
    const opened = ok(await cli("open", "--id", first.pageId), "read");
    assert.deepEqual(
      [opened.pageId, opened.state, opened.opened, opened.focused],
      [first.pageId, "daily", true, true],
    );
    await waitState("the island open on the page", { expanded: true });
    await waitFor("the first page in the editor", async () =>
      (await editorText())?.includes("first page"),
    );
    assert.equal(ok(await cli("status"), "read").currentPage, first.pageId);
    await screenshot(rig.display, "agent-open-daily");

    ok(await cli("collapse"), "read");
    await waitState("the island collapsed before the archive", { expanded: false });
    const page = ok(await cli("read", "--id", second.pageId), "read");
    ok(await cli("archive", "--id", second.pageId, "--revision", String(page.revision)));
    const viewer = ok(await cli("open", "--id", second.pageId), "read");
    assert.deepEqual([viewer.state, viewer.opened, viewer.focused], ["archived", true, undefined]);
    await switchToWindow(app.driver, "settings");
    await waitFor("the archived page in its reader", async () => {
      const shown = await app.driver.findElements(By.css(".read-only-page"));
      return shown.length > 0 && (await shown[0].getText()).includes("second page");
    });
    await screenshot(rig.display, "agent-open-archived");
    assert.equal((await islandState()).expanded, false, "the island stays out of the way");
  });

  test("restore brings a recently deleted page back into the pager", async () => {
    const made = ok(await cli("create", "--title", "Gone", "--text", "bring me back"));
    const page = ok(await cli("read", "--id", made.pageId), "read");
    await host("organization_apply", {
      change: {
        kind: "move",
        id: made.pageId,
        revision: page.revision,
        from: "daily",
        to: "deleted",
        blank: crypto.randomUUID(),
      },
      silent: true,
    });
    const deleted = ok(await cli("read", "--id", made.pageId, "--scope", "deleted"), "read");
    assert.equal(deleted.state, "deleted");
    const listed = ok(await cli("list", "--scope", "daily"), "read");
    assert.ok(!listed.items.some((item: any) => item.pageId === made.pageId));

    const restored = ok(
      await cli("restore", "--id", made.pageId, "--revision", String(deleted.revision)),
    );
    assert.equal(restored.pageId, made.pageId);
    assert.equal(typeof restored.currentPage, "string");
    const back = ok(await cli("read", "--id", made.pageId), "read");
    assert.equal(back.state, "daily");
    assert.equal(back.text, "bring me back\n");
    ok(await cli("open", "--id", made.pageId), "read");
    await waitFor("the restored page in the editor", async () =>
      (await editorText())?.includes("bring me back"),
    );
    await screenshot(rig.display, "agent-restored-page");
    ok(await cli("collapse"), "read");
    await waitState("collapsed after the restore", { expanded: false });
  });

  test("requests are served while a full-screen window hides the island", async () => {
    await x(["xdotool", "windowunmap", "--sync", other]);
    await x([
      ...["xprop", "-id", other, "-f", "_NET_WM_STATE", "32a"],
      ...["-set", "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN"],
    ]);
    await x(["xdotool", "windowmap", "--sync", other]);
    await focusWindow(rig.display, other);
    await waitState("the island hidden", { phase: "hidden" });
    await waitFor("the island off the screen", async () => {
      return !(await geometry(rig.display, islandId)).mapped;
    });

    const made = ok(await cli("create", "--title", "Hidden", "--text", "while hidden"));
    ok(await cli("append", "--id", made.pageId, "--text", "still served"));
    const page = ok(await cli("read", "--id", made.pageId), "read");
    assert.equal(page.text, "while hidden\nstill served\n");
    assert.equal((await islandState()).phase, "hidden", "writes leave the island hidden");
    await screenshot(rig.display, "agent-served-under-full-screen");

    const shown = ok(await cli("expand"), "read");
    assert.equal(shown.expanded, true);
    await waitState("expand to reveal it over the full screen", { expanded: true });
    await waitFor("the island back on the screen", async () => {
      return (await geometry(rig.display, islandId)).mapped;
    });
    await screenshot(rig.display, "agent-expand-over-full-screen");
    ok(await cli("collapse"), "read");
    await x(["xdotool", "windowunmap", "--sync", other]);
    await waitState("the island back as it was", { phase: "normal", expanded: false });
  });

  test("a second launch opens the running island and ends; an agent start only ends", async () => {
    await focusWindow(rig.display, other);
    const quiet = await launchPellora(rig, { args: ["--agent-start"] });
    const quietExit = await within("the agent start to end", quiet.program.exited, 30_000);
    assert.equal(quietExit.code, 0, quiet.program.output());
    assert.equal((await islandState()).expanded, false, "an agent start shows nothing");

    const second = await launchPellora(rig, { args: [] });
    const exit = await within("the second launch to end", second.program.exited, 30_000);
    assert.equal(exit.code, 0, second.program.output());
    await waitState("the running island opened", { expanded: true });
    await waitFor("the island to hold the keyboard", async () => {
      return (await activeWindow(rig.display)) === islandId;
    });
    await screenshot(rig.display, "agent-second-launch-reveal");
    ok(await cli("collapse"), "read");
    await waitState("collapsed after the reveal", { expanded: false });
  });

  test("a process of another user is refused; ours is served", async (t) => {
    if (process.geteuid!() !== 0) return t.skip("needs root to run a client as another user");
    const socket = socketPath(dataRoot(rig.home));
    const mode = statSync(socket).mode & 0o777;
    // The socket is opened up for this check alone, so that only the host's own peer check
    // stands between. The other user reaches it through a link in a folder of its own beside
    // the sockets' folder, which is every instance's on this machine and stays private.
    const open = mkdtempSync(join(dirname(dirname(socket)), "pellora-peer-"));
    const link = join(open, "agent.sock");
    chmodSync(open, 0o755);
    linkSync(socket, link);
    chmodSync(socket, 0o777);
    try {
      const asOther = await run(
        "setpriv",
        [
          ...["--reuid", NOBODY, "--regid", NOBODY, "--clear-groups"],
          ...["/usr/bin/python3", "-c", OTHER_USER_HELLO, link],
        ],
        { env: rig.env(), timeoutMs: 30_000 },
      );
      assert.equal(asOther.code, 0, asOther.stderr);
      assert.equal(asOther.stdout.trim(), "closed");
    } finally {
      chmodSync(socket, mode);
      rmSync(open, { recursive: true, force: true });
    }
    // The same hello from our own user is answered, so the refusal above is the peer check's.
    const asUs = await run("/usr/bin/python3", ["-c", OTHER_USER_HELLO, socket], {
      env: rig.env(),
      timeoutMs: 30_000,
    });
    assert.equal(asUs.stdout.trim(), "answered", asUs.stderr);
    assert.equal(ok(await cli("status"), "read").handlerReady, true);
  });
});
