// The island's lab levels: level 01 lays the island out at rest without springs and moves it
// only by configure_island; level 05 adds the full-screen lifecycle to the spring motion. Both
// open the sample fixture in place of the note store, the fixed load when asked for.
import assert from "node:assert/strict";
import { after, describe, test } from "node:test";
import { RunningApp } from "./lib/app.ts";
import { openIsland, waitIslandState } from "./lib/island.ts";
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
  const restart = async (...args: string[]) => {
    await app?.stop();
    rig ??= await Rig.start();
    app = await RunningApp.start(rig, { args });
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
    // The fixture's mixed sample stands in for the lab's store, its pictures decoded.
    const sample = await waitFor("the mixed sample in the editor", () =>
      driver.executeScript(`
        const editor = document.querySelector(".note-editor");
        const pictures = [...(editor?.querySelectorAll("img") ?? [])];
        const ready = pictures.length === 2 && pictures.every((p) => p.complete && p.naturalWidth);
        return ready ? { heading: editor.querySelector("h2")?.textContent,
                         sizes: pictures.map((p) => [p.alt, p.naturalWidth, p.naturalHeight]),
                         error: document.querySelector(".island-error")?.textContent ?? "" }
                     : null;`),
    );
    assert.deepEqual(sample, {
      heading: "片刻记录",
      sizes: [
        ["横向校准图", 960, 540],
        ["纵向校准图", 540, 960],
      ],
      error: "",
    });
    await screenshot(rig!.display, "island-level-01-sample");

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

  test("level 05 with the fixed load opens the twenty fixture pages", async () => {
    const { driver } = await restart("--poc-05", "--standard-load");
    await openIsland(app!);
    const shown = await waitFor("the first fixed-load page", async () => {
      const page = (await driver.executeScript(`
        const editor = document.querySelector(".note-editor");
        const pictures = [...(editor?.querySelectorAll("img") ?? [])];
        const lines = [...(editor?.querySelectorAll("p") ?? [])].filter((p) => p.textContent);
        return { title: document.querySelector(".note-title")?.value,
                 lines: lines.length,
                 last: lines.at(-1)?.textContent,
                 decoded: pictures.every((p) => p.complete && p.naturalWidth),
                 sizes: pictures.map((p) => [p.alt, p.naturalWidth, p.naturalHeight]) };`)) as {
        decoded: boolean;
        sizes: unknown[];
      };
      if (page.sizes.length === 3 && page.decoded) return page;
      throw new Error(JSON.stringify(page));
    });
    assert.deepEqual(shown, {
      title: "固定负载 1",
      lines: 197,
      decoded: true,
      last: "第 197 项 · A quiet thought 197，标点、English 与中文混排。",
      sizes: [
        ["landscape", 960, 540],
        ["portrait", 540, 960],
        ["detail", 1920, 1080],
      ],
    });
    await waitIslandState(driver, "the island open", { expanded: true });
    await screenshot(rig!.display, "island-level-05-fixed-load");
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
