// Launching the real pellora executable in a rig. A test run id turns on the program's
// automation side: it opens its web inspector on WEBKIT_INSPECTOR_SERVER for WebKitWebDriver.
import { existsSync } from "node:fs";
import { createServer } from "node:net";
import { join, resolve } from "node:path";
import { randomBytes } from "node:crypto";
import type { Rig } from "./rig.ts";
import type { BusProgram } from "./session.ts";

// The folder with pellora, pellora-cli and skills/, given to tests/e2e/run.
export function binDir(): string {
  return resolve(process.env.PELLORA_BIN_DIR ?? "build/release/bin");
}

export function pelloraBuilt(): boolean {
  return existsSync(join(binDir(), "pellora"));
}

// A loopback port that nothing listens on at the moment of asking.
export function freePort(): Promise<number> {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once("error", fail);
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      const port = typeof address === "object" && address ? address.port : 0;
      server.close(() => done(port));
    });
  });
}

export function newRunId(): string {
  return `e2e-${randomBytes(6).toString("hex")}`;
}

export interface LaunchOptions {
  args?: string[];
  bin?: string; // folder holding pellora; binDir() by default
  runId?: string | null; // null launches without PELLORA_TEST_RUN_ID
  env?: NodeJS.ProcessEnv;
  cwd?: string;
}

export interface Pellora {
  program: BusProgram;
  runId: string | null;
  inspectorPort: number | null;
}

export async function launchPellora(rig: Rig, options: LaunchOptions = {}): Promise<Pellora> {
  const runId = options.runId === undefined ? newRunId() : options.runId;
  const env: NodeJS.ProcessEnv = { ...options.env };
  let inspectorPort: number | null = null;
  if (runId !== null) {
    inspectorPort = await freePort();
    env.PELLORA_TEST_RUN_ID = runId;
    env.WEBKIT_INSPECTOR_SERVER = `127.0.0.1:${inspectorPort}`;
  }
  const command = join(options.bin ?? binDir(), "pellora");
  const program = rig.launch(command, options.args ?? [], env, options.cwd ?? rig.root);
  return { program, runId, inspectorPort };
}
