// An agent attaches local files to a live page: the host stores them, the island appends them
// as images and file cards, and the listing names each file's stored record.
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { answered, companion } from "./lib/agent.ts";
import { RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { check } from "./lib/exec.ts";
import { callHost } from "./lib/page.ts";
import { waitIslandState } from "./lib/island.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { screenshot } from "./lib/shots.ts";
import { waitFor } from "./lib/wait.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";

const ok = answered;

describe("agents attach files", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  const cli = (...args: string[]) => companion(rig.env(), args);

  before(async () => {
    rig = await Rig.start({ compositor: true });
    app = await RunningApp.start(rig);
    await switchToWindow(app.driver, "main");
  });
  after(async () => {
    await app?.stop();
    await rig?.stop();
  });

  test("a picture and a file are appended once; the listing names the stored file", async () => {
    const picture = join(rig.root, "sky.png");
    await check("convert", ["-size", "240x120", "xc:#3d7bd9", picture]);
    const notes = join(rig.root, "notes.txt");
    writeFileSync(notes, "remember the milk\n");
    const page = ok(await cli("create", "--title", "Trip", "--text", "packing list"));

    const attached = ok(await cli("attach", "--id", page.pageId, "--paths", picture, notes));
    assert.deepEqual(
      attached.attachments.added.map((item: any) => item.type),
      ["image", "file"],
    );
    assert.deepEqual(attached.attachments.duplicateRefIds, []);
    const listed = ok(await cli("attachments", "--id", page.pageId), "read");
    assert.deepEqual(
      listed.items.map((item: any) => item.type),
      ["image", "file"],
    );
    const file = listed.items[1].file;
    assert.deepEqual([file.name, file.path, file.available], ["notes.txt", notes, true]);
    assert.equal(listed.items[0].file, undefined);

    // The same file again is already on the page: reported, not appended twice.
    const again = ok(
      await cli("attach", "--id", page.pageId, "--paths", notes, picture, "--as-files"),
    );
    assert.deepEqual(again.attachments.duplicateRefIds, [listed.items[1].refId]);
    const after = ok(await cli("attachments", "--id", page.pageId), "read");
    assert.deepEqual(
      after.items.map((item: any) => item.type),
      ["image", "file", "file"],
      "the picture as a file reference; the text file once",
    );

    const missing = await cli("attach", "--id", page.pageId, "--paths", join(rig.root, "gone"));
    assert.equal(missing.code, 2, missing.stdout);
    assert.equal(missing.answer?.error?.category, "importFailed");
    assert.equal(ok(await cli("attachments", "--id", page.pageId), "read").items.length, 3);

    ok(await cli("open", "--id", page.pageId), "read");
    await waitIslandState(app.driver, "the island open", { expanded: true });
    await waitFor("the picture and the file cards shown", async () => {
      const counts = (await app.driver.executeScript(
        `const e = document.querySelector('.ProseMirror');
         return e ? [e.querySelectorAll('img').length, e.innerText.includes('notes.txt')] : null;`,
      )) as [number, boolean] | null;
      return counts !== null && counts[0] === 1 && counts[1];
    });
    await screenshot(rig.display, "agent-attached");

    // The same page in the light island style.
    const host = async (name: string, args: unknown = {}) => {
      const answer = await callHost(app.driver, name, args);
      assert.equal(answer.status, 200, `${name}: ${answer.text}`);
      return JSON.parse(answer.text || "null");
    };
    const textColour = () =>
      app.driver.executeScript(
        "return getComputedStyle(document.querySelector('.ProseMirror')).color;",
      ) as Promise<string>;
    const dark = await textColour();
    const look = await host("appearance_get");
    await host("settings_open", { section: "appearance" });
    await switchToWindow(app.driver, "settings");
    await host("appearance_set", {
      appearance: { ...look, theme: "light" },
      reselectMaterial: false,
    });
    await switchToWindow(app.driver, "main");
    ok(await cli("open", "--id", page.pageId), "read");
    await waitFor("the light style on the island", async () => (await textColour()) !== dark);
    await screenshot(rig.display, "agent-attached-light");
  });
});
