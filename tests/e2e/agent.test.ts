// Agents on the live notes: the real companion against the real application, whose island
// executes every request on the pages the user sees. Each answer crosses socket, host, event,
// the island's executor and the note store.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { lstatSync, mkdirSync } from "node:fs";
import { createConnection, type Socket } from "node:net";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { answered, companion, databasePath, socketPath, type CompanionRun } from "./lib/agent.ts";
import { dataRoot, RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { check } from "./lib/exec.ts";
import { clickAt, key, typeText } from "./lib/input.ts";
import { callHost } from "./lib/page.ts";
import { launchPellora, pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { screenshot } from "./lib/shots.ts";
import { waitFor, within } from "./lib/wait.ts";
import { activeWindow } from "./lib/x11.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";
const PILL_HALF_HEIGHT = 12; // the pill hangs from the window's top edge

// A socket file that nobody listens on, as a crashed instance leaves it.
function leaveStaleSocket(path: string): void {
  mkdirSync(join(path, ".."), { recursive: true, mode: 0o700 });
  const script = "import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])";
  execFileSync("python3", ["-c", script, path]);
}

const ok = answered;

function refused(ran: CompanionRun, code: number, category: string) {
  assert.equal(ran.code, code, ran.stdout + ran.stderr);
  assert.equal(ran.answer?.error?.category, category, ran.stdout);
}

describe("agents on the live notes", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  let socket: string;
  const cli = (...args: string[]) => companion(rig.env(), args);
  const read = async (id: string) => ok(await cli("read", "--id", id), "read");
  const firstBlock = (page: any): string => page.document.content[0].attrs.blockId;
  const editorText = async () =>
    (await app.driver.executeScript(
      "return document.querySelector('.ProseMirror')?.innerText ?? null;",
    )) as string | null;

  before(async () => {
    rig = await Rig.start();
    const root = dataRoot(rig.home);
    mkdirSync(root, { recursive: true, mode: 0o700 });
    socket = socketPath(root);
    leaveStaleSocket(socket);
    app = await RunningApp.start(rig);
    await switchToWindow(app.driver, "main");
  });
  after(async () => {
    await app?.stop();
    await rig?.stop();
  });

  test("the stale socket of a crashed instance is replaced; status comes from the view", async () => {
    await waitFor("the agent socket", () => lstatSync(socket, { throwIfNoEntry: false }));
    assert.ok(lstatSync(socket).isSocket());
    const data = ok(await cli("status"), "read");
    assert.equal(data.processId, await app.pellora.program.pid());
    assert.equal(data.handlerReady, true);
    assert.equal(data.profile, "production");
    assert.equal(data.storageReady, true);
    assert.equal(typeof data.currentPage, "string");
  });

  test("every subcommand prints its answer and exits with its status", async () => {
    const created = ok(await cli("create", "--title", "Groceries", "--text", "milk\neggs"));
    const id: string = created.pageId;
    assert.equal(created.title, "Groceries");
    const rows = execFileSync("sqlite3", [
      "-readonly",
      databasePath(rig.home),
      `SELECT revision FROM pages WHERE page_id = '${id}'`,
    ]);
    assert.equal(Number(rows.toString()), created.revision, "saved means committed");

    let page = await read(id);
    assert.equal(page.text, "milk\neggs\n");
    const text = await cli("read", "--id", id, "--format", "text");
    assert.equal(text.code, 0);
    assert.equal(text.stdout, "milk\neggs\n");

    const listed = ok(await cli("list", "--scope", "daily"), "read");
    assert.ok(listed.items.some((item: any) => item.pageId === id));
    const found = ok(await cli("search", "--query", "eggs"), "read");
    assert.deepEqual(
      found.items.map((item: any) => item.pageId),
      [id],
    );

    ok(await cli("append", "--id", id, "--text", "bread"));
    page = await read(id);
    ok(await cli("rename", "--id", id, "--revision", String(page.revision), "--title", "Shop"));
    page = await read(id);
    assert.equal(page.title, "Shop");
    const block = firstBlock(page);
    const edited = ok(
      await cli(
        ...["edit-text", "--id", id, "--revision", String(page.revision), "--block", block],
        ...["--from", "0", "--to", "4", "--text", "oat milk"],
      ),
    );
    page = await read(id);
    assert.equal(page.revision, edited.revision);
    assert.equal(page.text, "oat milk\neggs\nbread\n");
    const node = JSON.stringify({
      type: "paragraph",
      attrs: { blockId: block },
      content: [{ type: "text", text: "rice" }],
    });
    const rev = () => String(page.revision);
    ok(
      await cli("replace-block", "--id", id, "--revision", rev(), "--block", block, "--text", node),
    );
    page = await read(id);
    assert.equal(page.text, "rice\neggs\nbread\n");
    ok(await cli("replace", "--id", id, "--revision", rev(), "--text", "only\nthis"));
    page = await read(id);
    assert.equal(page.text, "only\nthis\n");

    const tasks = JSON.stringify({
      type: "doc",
      content: [
        {
          type: "taskList",
          content: [
            { type: "taskItem", attrs: { checked: false }, content: [{ type: "paragraph" }] },
          ],
        },
      ],
    });
    ok(
      await cli(
        "replace",
        "--id",
        id,
        "--revision",
        rev(),
        "--format",
        "document",
        "--text",
        tasks,
      ),
    );
    page = await read(id);
    const item = page.document.content[0].content[0].attrs.blockId;
    ok(await cli("task", "--id", id, "--revision", rev(), "--block", item, "--checked", "true"));
    page = await read(id);
    assert.equal(page.document.content[0].content[0].attrs.checked, true);

    const attachments = ok(await cli("attachments", "--id", id), "read");
    assert.deepEqual(attachments.items, []);
    refused(await cli("image", "--id", id, "--asset", "a".repeat(64)), 2, "notFound");
    refused(await cli("read", "--id", "missing"), 2, "notFound");

    const daily = ok(await cli("list", "--scope", "daily"), "read");
    const ids = daily.items.map((item: any) => item.pageId as string).reverse();
    const reordered = ok(await cli("reorder", "--ids", ...ids));
    assert.equal(reordered.reordered, true);
    assert.equal(reordered.count, ids.length);

    const archived = ok(await cli("archive", "--id", id, "--revision", rev()));
    assert.equal(archived.pageId, id);
    page = await read(id);
    assert.equal(page.state, "archived");
    refused(await cli("append", "--id", id, "--text", "x"), 2, "archived");
    const back = ok(await cli("unarchive", "--id", id, "--revision", rev()));
    assert.equal(back.state, "daily");
    page = await read(id);

    assert.equal(ok(await cli("collapse"), "read").expanded, false);

    const gif = join(rig.root, "none.gif");
    const icon = await cli("import-icon", "--path", gif, "--name", "cat");
    assert.equal(icon.code, 2, icon.stdout);
    for (const sub of ["create", "edit-text", "attach", "reorder"]) {
      const help = await cli(sub, "--help");
      assert.equal(help.code, 0);
      assert.match(help.stdout, /--/);
    }
  });

  test("an agent's edit shows in the open editor, and Ctrl+Z undoes it alone", async () => {
    const current: string = ok(await cli("status"), "read").currentPage;
    const island = await app.island();
    await clickAt(
      rig.display,
      island.box.x + island.box.width / 2,
      island.box.y + PILL_HALF_HEIGHT,
    );
    await waitFor(
      "the island to take the keyboard",
      async () => (await activeWindow(rig.display)) === island.id,
    );
    await waitFor("the editor shown", async () => (await editorText()) !== null);
    await key(rig.display, "ctrl+End");
    await typeText(rig.display, "mine");
    await waitFor("the typing found by search", async () => {
      const found = ok(await cli("search", "--query", "mine"), "read");
      return found.items.some((item: any) => item.pageId === current);
    });
    const before = (await read(current)).text as string;
    ok(await cli("append", "--id", current, "--text", "agent line"));
    await waitFor("the agent's line in the editor", async () =>
      (await editorText())?.includes("agent line"),
    );
    await screenshot(rig.display, "agent-edit-live");
    await key(rig.display, "ctrl+z");
    await waitFor("the agent's line undone", async () => {
      const shown = await editorText();
      return shown !== null && !shown.includes("agent line") && shown.includes("mine");
    });
    await waitFor("the undo saved", async () => (await read(current)).text === before);
    await screenshot(rig.display, "agent-edit-undone");
  });

  test("a stale revision and a split surrogate pair change nothing", async () => {
    const created = ok(await cli("create", "--title", "S", "--text", "a😀b"));
    const page = await read(created.pageId);
    const edit = (revision: number, from: number, to: number) =>
      cli(
        ...["edit-text", "--id", page.pageId, "--revision", String(revision)],
        ...["--block", firstBlock(page), "--from", String(from), "--to", String(to), "--text", "x"],
      );
    refused(await edit(page.revision - 1, 0, 1), 2, "conflict");
    refused(await edit(page.revision, 2, 3), 2, "invalidInput");
    const after = await read(page.pageId);
    assert.equal(after.revision, page.revision);
    assert.equal(after.text, "a😀b\n");
  });

  test("a retry with the original identity is answered from its receipt, applied once", async () => {
    const args = ["create", "--title", "Once", "--text", "receipt"];
    const first = await cli(...args);
    const answer = first.answer!;
    ok(first);
    const identity = ["--request-id", answer.requestId, "--instance", answer.instanceId];
    const retried = await cli(...identity, "--expires-at", String(answer.expiresAt), ...args);
    assert.equal(retried.code, 0, retried.stderr);
    assert.deepEqual(retried.answer, answer);
    const found = ok(await cli("search", "--query", "receipt"), "read");
    assert.equal(found.items.length, 1);
  });

  test("garbage, oversized, deep, half-sent and idle connections cost only themselves", async () => {
    const frame = (body: string, claimed?: number) => {
      const bytes = Buffer.from(body);
      const head = Buffer.alloc(4);
      head.writeUInt32LE(claimed ?? bytes.length);
      return Buffer.concat([head, bytes]);
    };
    const open = (bytes: Buffer | null) =>
      new Promise<{ socket: Socket; closed: Promise<void> }>((resolve, reject) => {
        const client = createConnection(socket);
        const closed = new Promise<void>((done) => client.on("close", () => done()));
        client.once("error", reject);
        client.once("connect", () => {
          client.on("error", () => {});
          if (bytes) client.write(bytes);
          resolve({ socket: client, closed });
        });
      });
    const refused = [
      frame("not json at all"),
      frame("", 4 * 1024 * 1024 + 1),
      frame("[".repeat(200) + "]".repeat(200)),
    ];
    const bad = await Promise.all(refused.map(open));
    const lingering = await Promise.all([open(frame("{", 100)), open(null)]);
    for (const { closed } of bad) await within("a bad frame's connection to close", closed, 10_000);
    const data = ok(await cli("status"), "read");
    assert.equal(data.handlerReady, true);
    for (const { socket: s, closed } of lingering) {
      assert.equal(s.destroyed, false, "a slow client keeps its own connection");
      s.destroy();
      await closed;
    }
  });

  test("an animation an agent imports shows up in the open settings library", async () => {
    await switchToWindow(app.driver, "main");
    const opened = await callHost(app.driver, "settings_open", { section: "appearance" });
    assert.equal(opened.status, 200, opened.text);
    await switchToWindow(app.driver, "settings");
    const tiles = (css: string) => app.driver.findElements(By.css(css));
    // The library shows under its own tab ("我的图标"), read once the tab opens.
    const tab = await waitFor("the icon tabs", async () =>
      (await app.driver.findElements(By.css("#setting-icon-motion [role=tab]"))).at(2),
    );
    await tab.click();
    await waitFor("the library read", async () => (await tiles(".tile.add")).length === 1);
    const gif = join(rig.root, "wave.gif");
    await check("convert", ["-delay", "10", "-size", "48x48", "xc:#e56676", "xc:#5486db", gif]);
    const icon = ok(await cli("import-icon", "--path", gif, "--name", "wave", "--poster", "1"));
    assert.deepEqual([icon.name, icon.frames, icon.poster], ["wave", 2, 1]);
    await waitFor(
      "the new icon's tile",
      async () => (await tiles('.tile .use[title="wave"]')).length === 1,
    );
    await switchToWindow(app.driver, "main");
  });

  test("a second interactive launch reveals the running instance and exits 0", async () => {
    const second = await launchPellora(rig, {});
    const exit = await within("the second launch to end", second.program.exited, 30_000);
    assert.equal(exit.code, 0, second.program.output());
  });
});
