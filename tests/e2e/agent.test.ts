// The agent host of the real application, driven by the real companion: the test stands in
// for the island's request executor inside the main view, answering each "agent-request"
// through the host's own commands, so every answer crosses socket, host, event and bridge.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { lstatSync, mkdirSync, statSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { dataRoot, RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { run, type Ran } from "./lib/exec.ts";
import { nextRequest, resolve, standIn } from "./lib/agent.ts";
import { callHost } from "./lib/page.ts";
import { binDir, launchPellora, pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { waitFor, within } from "./lib/wait.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";

// The agent socket of a data root: the per-user folder and the digest of the profile and
// the folder's device and inode.
function socketPath(root: string): string {
  const st = statSync(root, { bigint: true });
  const le64 = (n: bigint) => {
    const b = Buffer.alloc(8);
    b.writeBigUInt64LE(n);
    return b;
  };
  const input = Buffer.concat([
    Buffer.from("Pellora-agent-v1\0production\0"),
    le64(st.dev),
    le64(st.ino),
  ]);
  const name = createHash("sha256").update(input).digest("hex") + ".sock";
  return join("/tmp", `pellora-${process.geteuid!()}`, name);
}

// A socket file that nobody listens on, as a crashed instance leaves it.
function leaveStaleSocket(path: string): void {
  mkdirSync(join(path, ".."), { recursive: true, mode: 0o700 });
  const script = "import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])";
  execFileSync("python3", ["-c", script, path]);
}

describe("agent host", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  let socket: string;
  const companion = (args: string[]): Promise<Ran> =>
    run(join(binDir(), "pellora-cli"), args, { env: rig.env(), timeoutMs: 60_000 });

  before(async () => {
    rig = await Rig.start();
    const root = dataRoot(rig.home);
    mkdirSync(root, { recursive: true, mode: 0o700 });
    socket = socketPath(root);
    leaveStaleSocket(socket);
    app = await RunningApp.start(rig);
    await switchToWindow(app.driver, "main");
    await standIn(app.driver);
    const ready = await callHost(app.driver, "agent_ready", { closing: false });
    assert.equal(ready.status, 200, ready.text);
  });
  after(async () => {
    await app?.stop();
    await rig?.stop();
  });

  test("the stale socket of a crashed instance is replaced by a listening one", async () => {
    await waitFor("the agent socket", () => lstatSync(socket, { throwIfNoEntry: false }));
    assert.ok(lstatSync(socket).isSocket());
    const ran = companion(["status"]);
    const request = await nextRequest(app.driver);
    assert.equal(request.operation.type, "status");
    await resolve(app.driver, request.requestId, {
      state: "read",
      data: { notes: 2, processId: 0 },
      error: null,
    });
    const done = await ran;
    assert.equal(done.code, 0, done.stderr);
    const answer = JSON.parse(done.stdout);
    assert.equal(answer.state, "read");
    assert.equal(answer.data.notes, 2);
    assert.equal(answer.data.processId, await app.pellora.program.pid());
    assert.equal(answer.data.handlerReady, true);
    assert.equal(answer.data.profile, "production");
  });

  const queries = [
    { args: ["list", "--limit", "5"], type: "list", field: ["limit", 5] },
    { args: ["search", "--query", "milk"], type: "search", field: ["query", "milk"] },
    { args: ["read", "--id", "n1"], type: "read", field: ["id", "n1"] },
  ] as const;
  for (const { args, type, field } of queries) {
    test(`${args[0]} reaches the main view and prints its answer`, async () => {
      const ran = companion([...args]);
      const request = await nextRequest(app.driver);
      assert.equal(request.operation.type, type);
      assert.equal(request.operation[field[0]], field[1]);
      assert.equal(request.attachments, null);
      const data = { items: [{ id: "n1", title: "Milk" }] };
      await resolve(app.driver, request.requestId, { state: "read", data, error: null });
      const done = await ran;
      assert.equal(done.code, 0, done.stderr);
      const lines = done.stdout.trim().split("\n");
      assert.equal(lines.length, 1);
      const answer = JSON.parse(lines[0]!);
      assert.equal(answer.requestId, request.requestId);
      assert.deepEqual(answer.data, data);
    });
  }

  test("a failure from the view is printed as it came and ends non-zero", async () => {
    const ran = companion(["read", "--id", "gone"]);
    const request = await nextRequest(app.driver);
    const error = { category: "notFound", message: "Page not found" };
    await resolve(app.driver, request.requestId, { state: "notApplied", data: null, error });
    const done = await ran;
    assert.notEqual(done.code, 0);
    assert.deepEqual(JSON.parse(done.stdout).error, error);
  });

  test("an edit is answered once saved; its retry comes from the receipt", async () => {
    const args = ["create", "--title", "T", "--text", "hello"];
    const ran = companion(args);
    const request = await nextRequest(app.driver);
    assert.equal(request.operation.type, "create");
    const progress = await callHost(app.driver, "agent_progress", {
      requestId: request.requestId,
      outcome: { state: "appliedPendingSave", data: null, error: null },
    });
    assert.equal(progress.status, 200, progress.text);
    await resolve(app.driver, request.requestId, {
      state: "saved",
      data: { id: "n2", revision: 1 },
      error: null,
    });
    const done = await ran;
    assert.equal(done.code, 0, done.stderr);
    const answer = JSON.parse(done.stdout);
    assert.equal(answer.state, "saved");

    const identity = [
      "--request-id",
      answer.requestId,
      "--instance",
      answer.instanceId,
      "--expires-at",
      String(answer.expiresAt),
    ];
    const retried = await companion([...identity, ...args]);
    assert.equal(retried.code, 0, retried.stderr);
    assert.deepEqual(JSON.parse(retried.stdout), answer);
    const queued = await app.driver.executeScript("return window.__agentRequests.length;");
    assert.equal(queued, 0, "the retry reached the view");
  });

  test("a second interactive launch reveals the running instance and exits 0", async () => {
    const second = await launchPellora(rig, {});
    const exit = await within("the second launch to end", second.program.exited, 30_000);
    assert.equal(exit.code, 0, second.program.output());
    const request = await nextRequest(app.driver);
    assert.equal(request.operation.type, "expand");
    await resolve(app.driver, request.requestId, { state: "read", data: null, error: null });
  });
});
