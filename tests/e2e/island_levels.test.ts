// The island's lab levels: level 01 lays the island out at rest without springs and moves it
// only by configure_island; level 05 adds the full-screen lifecycle to the spring motion.
import assert from "node:assert/strict";
import { after, describe, test } from "node:test";
import { RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { callHost } from "./lib/page.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { screenshot } from "./lib/shots.ts";
import { waitFor, within } from "./lib/wait.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";

describe("island lab levels", { skip }, () => {
  let rig: Rig | undefined;
  let app: RunningApp | undefined;
  const restart = async (level: string) => {
    await app?.stop();
    rig ??= await Rig.start();
    app = await RunningApp.start(rig, { args: [level] });
    await switchToWindow(app.driver, "main");
    return app;
  };
  after(async () => {
    await app?.stop();
    await rig?.stop();
  });

  test("level 01 places the island at rest and only by hand", async () => {
    const { driver } = await restart("--poc-01");
    const first = await waitFor("the first layout", async () => {
      const answer = await callHost(driver, "island_layout");
      return answer.status === 200 ? JSON.parse(answer.text) : undefined;
    });
    assert.equal(first.geometry.expanded, false);
    assert.ok(!("motion" in first), "no motion key at this level");

    const opened = await callHost(driver, "configure_island", { edge: "left", expanded: true });
    assert.equal(opened.status, 200, opened.text);
    const layout = JSON.parse(opened.text);
    assert.equal(layout.geometry.edge, "left");
    assert.equal(layout.geometry.expanded, true);
    assert.ok(layout.generation > first.generation);
    await waitFor("the view open at the left", async () =>
      driver.executeScript("return document.querySelector('.round-close') !== null"),
    );
    await screenshot(rig!.display, "island-level-01-left");
    // The view sends this level no motion action, and its control row fits in the window.
    const view = (await driver.executeScript(`
      const close = document.querySelector(".round-close").getBoundingClientRect();
      return { bottom: close.bottom, height: window.innerHeight,
               error: document.querySelector(".island-error")?.textContent ?? "" };
    `)) as { bottom: number; height: number; error: string };
    assert.doesNotMatch(view.error, /--poc-0/);
    assert.ok(view.bottom <= view.height, JSON.stringify(view));

    const refusals: [string, unknown, string][] = [
      ["configure_island", { edge: "top", expanded: false, monitor: 7 }, "Monitor unavailable"],
      ["motion_action", { action: { type: "toggle" } }, "Start with --poc-02"],
    ];
    for (const [name, args, text] of refusals) {
      const answer = await callHost(driver, name, args as Record<string, unknown>);
      assert.notEqual(answer.status, 200, name);
      assert.ok(answer.text.includes(text), answer.text);
    }
  });

  test("level 05 runs the lifecycle beside the motion", async () => {
    const { driver } = await restart("--poc-05");
    const status = await waitFor("the lifecycle", async () => {
      const answer = await callHost(driver, "lifecycle_status");
      return answer.status === 200 ? JSON.parse(answer.text) : undefined;
    });
    assert.equal(status.phase, "normal");
    assert.equal(status.hotkey, "Super+Alt+F9");
    const refused = await callHost(driver, "configure_island", { edge: "top", expanded: true });
    assert.ok(refused.text.includes("Use motion_action in POC-02"), refused.text);
  });

  // The program may end before even the script's own answer arrives; its end is the answer.
  test("a closing island at a motion level runs its exit and ends the program", async () => {
    const { driver } = await restart("--poc-02");
    await driver
      .executeScript(
        `void fetch("ipc://localhost/close_window", {
           method: "POST",
           body: new TextEncoder().encode("{}").buffer,
         }).catch(() => {});`,
      )
      .catch(() => {});
    const exit = await within("the program to end", app!.pellora.program.exited, 15_000);
    assert.deepEqual(exit, { code: 0, signal: null });
  });
});
