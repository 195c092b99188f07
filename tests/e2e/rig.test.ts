// The rig itself, without the application: displays, real input on a GTK window, screenshots,
// WebKitWebDriver on a WebKit program, and a teardown that leaves no process behind.
import assert from "node:assert/strict";
import { existsSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { after, describe, test } from "node:test";
import { rootProperty, SCREEN, socketAnswers, socketOf } from "./lib/display.ts";
import { attach, detach, switchToWindow } from "./lib/driver.ts";
import { clickAt, key, typeText } from "./lib/input.ts";
import { freePort } from "./lib/pellora.ts";
import { buildProbe } from "./lib/probe.ts";
import { alive, descendants, type ProcEntry } from "./lib/processes.ts";
import { mountsBelow, Rig } from "./lib/rig.ts";
import { colourCount, pngSize, screenshot, windowShot } from "./lib/shots.ts";
import { waitFor } from "./lib/wait.ts";
import { findWindows, geometry, property, waitForWindow } from "./lib/x11.ts";

// WebKitGTK's own test browser, shipped with the library.
function miniBrowser(): string {
  for (const dir of readdirSync("/usr/lib")) {
    const file = `/usr/lib/${dir}/webkit2gtk-4.1/MiniBrowser`;
    if (existsSync(file)) return file;
  }
  throw new Error("WebKitGTK's MiniBrowser is missing");
}

describe("rig", () => {
  for (const compositor of [false, true]) {
    test(`a display ${compositor ? "with" : "without"} a compositor starts and stops`, async () => {
      const rig = await Rig.start({ compositor });
      const { server, windowManager, composer } = rig.display;
      try {
        assert.match(await rootProperty(rig.display, "_NET_SUPPORTING_WM_CHECK"), /window id/);
        const picom = await findWindows(rig.display, { className: "^picom$" });
        assert.equal(picom.length > 0, compositor);
        const shot = await screenshot(rig.display, `rig-display-${compositor ? "picom" : "plain"}`);
        assert.deepEqual(pngSize(shot), SCREEN);
      } finally {
        await rig.stop();
      }
      for (const p of [server, windowManager, composer]) {
        if (p) assert.equal(p.running, false, `${p.name} still runs`);
      }
      // No socket is left behind; one that is there again belongs to a later server, which
      // took the free display number and answers on it (once it listens).
      const socket = socketOf(rig.display);
      await waitFor(
        "the display's socket to be gone",
        async () => !existsSync(socket) || (await socketAnswers(socket)),
      );
      assert.equal(existsSync(rig.home), false);
    });
  }

  describe("a GTK window under a compositor", () => {
    let rig: Rig;
    after(() => rig?.stop());

    test("is found, clicked, typed into, photographed and ended with its bus", async () => {
      rig = await Rig.start({ compositor: true });
      const probe = rig.launch(await buildProbe(rig.root), []);
      await waitFor("the probe to start", () => probe.output().includes("ready"));
      const pid = await probe.pid();
      const id = await waitForWindow(rig.display, { pid, onlyVisible: true, name: "^rig probe$" });
      assert.equal(await property(rig.display, id, "_NET_WM_PID"), String(pid));
      const box = await waitFor("the probe to be mapped", async () => {
        const g = await geometry(rig.display, id);
        return g.mapped && g.width >= 400 && g;
      });

      await clickAt(rig.display, box.x + box.width / 2, box.y + box.height * 0.75);
      await waitFor("the button to see the click", () => probe.output().includes("clicked\n"));

      await clickAt(rig.display, box.x + box.width / 2, box.y + 12);
      await typeText(rig.display, "你好，Pellora 笔记");
      await key(rig.display, "Return");
      await waitFor("the entry to report the text", () =>
        probe.output().includes("typed:你好，Pellora 笔记\n"),
      );

      const whole = await screenshot(rig.display, "rig-probe-screen");
      assert.deepEqual(pngSize(whole), SCREEN);
      const own = await windowShot(rig.display, id, "rig-probe-window");
      assert.deepEqual(pngSize(own), { width: box.width, height: box.height });
      assert.ok((await colourCount(own)) > 2, "the window shot is blank");

      const family: ProcEntry[] = descendants(probe.session.pid);
      assert.ok(
        family.some((p) => p.comm === "dbus-daemon"),
        "no private bus daemon",
      );
      await probe.stop();
      assert.deepEqual(
        family.filter(alive).map((p) => p.comm),
        [],
      );
      assert.deepEqual(await findWindows(rig.display, { pid }), []);
    });
  });

  describe("a GIO program", () => {
    let rig: Rig;
    after(() => rig?.stop());

    // With gvfs installed, a remote address would start its daemon on the session's bus, and
    // that daemon a FUSE mount inside the runtime folder.
    test("starts no remote file system daemon and mounts nothing in the rig", async () => {
      rig = await Rig.start();
      const shell = rig.launch("sh", ["-c", "gio info trash:/// ; echo asked; sleep 60"]);
      await waitFor("gio to be answered", () => shell.output().includes("asked"));
      const family = descendants(shell.session.pid).map((p) => p.comm);
      assert.deepEqual(
        family.filter((comm) => comm.startsWith("gvfs")),
        [],
      );
      assert.deepEqual(mountsBelow(rig.root), []);
    });
  });

  describe("WebKitWebDriver on a WebKit program", () => {
    let rig: Rig;
    after(() => rig?.stop());

    test("attaches through the inspector and picks views by address", async () => {
      rig = await Rig.start();
      const browser = miniBrowser();
      const page = join(rig.root, "index.html");
      writeFileSync(
        page,
        "<script>document.title = new URLSearchParams(location.search).get('window')</script>",
      );
      const port = await freePort();
      const program = rig.launch(browser, ["--automation"], {
        WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${port}`,
      });
      await program.pid();
      const attached = await attach(rig.procs, port, program, "MiniBrowser");
      try {
        const { driver } = attached;
        const address = (label: string) => `${pathToFileURL(page).href}?window=${label}`;
        await driver.get(address("alpha"));
        await driver.switchTo().newWindow("window");
        await driver.get(address("beta"));
        for (const label of ["alpha", "beta"]) {
          await switchToWindow(driver, label);
          assert.equal(await driver.getTitle(), label);
        }
        await assert.rejects(switchToWindow(driver, "gamma", 1_000), /window=gamma/);
      } finally {
        await detach(rig.procs, attached);
      }
      assert.equal(attached.server.running, false);
    });
  });
});
