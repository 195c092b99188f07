// The real companion against the real application: runs `pellora-cli` in a rig's environment
// and reads its one JSON line; finds the socket and the database of a rig's data root.
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { readdirSync, readFileSync, readlinkSync, statSync } from "node:fs";
import { createConnection } from "node:net";
import { join } from "node:path";
import { after, before } from "node:test";
import { dataRoot } from "./app.ts";
import { run, type Ran } from "./exec.ts";
import { binDir } from "./pellora.ts";
import { alive, endLeftovers, type ProcEntry } from "./processes.ts";
import { Rig } from "./rig.ts";

export interface Answer {
  requestId: string;
  instanceId: string;
  expiresAt: number;
  state: string;
  data: any;
  error: { category: string; message: string } | null;
}

export interface CompanionRun extends Ran {
  answer: Answer | null;
}

export async function companion(
  env: NodeJS.ProcessEnv,
  args: string[],
  timeoutMs = 60_000,
): Promise<CompanionRun> {
  const ran = await run(join(binDir(), "pellora-cli"), args, { env, timeoutMs });
  const line = ran.stdout.trim();
  let answer: Answer | null = null;
  try {
    answer = line.startsWith("{") ? (JSON.parse(line) as Answer) : null;
  } catch {
    answer = null;
  }
  return { ...ran, answer };
}

// The data of a run that ended with status 0, one JSON line and the given state.
export function answered(ran: CompanionRun, state = "saved"): any {
  assert.equal(ran.code, 0, ran.stdout + ran.stderr);
  assert.equal(ran.stdout.trim().split("\n").length, 1, "one JSON line");
  assert.equal(ran.answer?.state, state, ran.stdout);
  return ran.answer!.data;
}

// The agent socket of a data root: the per-user folder and the digest of the profile and
// the folder's device and inode.
export function socketPath(root: string): string {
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

// True once nobody listens on the socket any more. A killed application's listening socket
// outlives its process entry by a moment; a connection queued on it then is reset.
export function socketRefuses(path: string): Promise<boolean> {
  return new Promise((resolve) => {
    const probe = createConnection({ path });
    probe.once("connect", () => {
      probe.destroy();
      resolve(false);
    });
    probe.once("error", () => resolve(true));
  });
}

export function databasePath(home: string): string {
  return join(dataRoot(home), "pellora.db");
}

// The applications started for this HOME: the companion detaches them, so they are found by
// executable and environment rather than by parentage.
export function applicationsOf(home: string): ProcEntry[] {
  const executable = join(binDir(), "pellora");
  const found: ProcEntry[] = [];
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      if (readlinkSync(`/proc/${name}/exe`) !== executable) continue;
      const environ = readFileSync(`/proc/${name}/environ`, "utf8").split("\0");
      if (!environ.includes(`HOME=${home}`)) continue;
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      found.push({ pid: Number(name), ppid: Number(fields[1]), start: fields[19] ?? "", comm: "" });
    } catch {
      // Gone meanwhile, or not ours to read.
    }
  }
  return found.filter(alive);
}

// A rig for a suite whose applications the companions start; they are ended by pid after it.
export function companionRig(): () => Rig {
  let rig: Rig | undefined;
  before(async () => {
    rig = await Rig.start();
  });
  after(async () => {
    if (rig) await endLeftovers(applicationsOf(rig.home), 10_000);
    await rig?.stop();
  });
  return () => rig!;
}
