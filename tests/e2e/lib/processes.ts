// Processes that a test starts. A Processes set owns what it spawned and ends exactly those, by
// pid: first the ones named, then their own descendants that outlived them (found through /proc
// and matched by start time, so a reused pid is never hit). The exit hook below is a last resort
// for a test process that ends without its teardown.
import { spawn, type ChildProcess, type SpawnOptions } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { within } from "./wait.ts";

export interface Exit {
  code: number | null;
  signal: NodeJS.Signals | null;
}

export interface ProcEntry {
  pid: number;
  ppid: number;
  start: string;
  comm: string;
}

function readStat(pid: number): ProcEntry | undefined {
  try {
    const text = readFileSync(`/proc/${pid}/stat`, "utf8");
    const close = text.lastIndexOf(")");
    const fields = text.slice(close + 2).split(" ");
    if ((fields[0] === "Z" || fields[0] === "X") && ended(pid)) return undefined;
    const comm = text.slice(text.indexOf("(") + 1, close);
    return { pid, ppid: Number(fields[1]), start: fields[19] ?? "", comm };
  } catch {
    return undefined;
  }
}

// Living descendants of pid, nearest first.
export function descendants(pid: number): ProcEntry[] {
  const all: ProcEntry[] = [];
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    const entry = readStat(Number(name));
    if (entry) all.push(entry);
  }
  const found: ProcEntry[] = [];
  let frontier = [pid];
  while (frontier.length > 0) {
    const next = all.filter((e) => frontier.includes(e.ppid));
    found.push(...next);
    frontier = next.map((e) => e.pid);
  }
  return found;
}

export function alive(entry: { pid: number; start: string }): boolean {
  const now = readStat(entry.pid);
  return now !== undefined && now.start === entry.start;
}

// True once no thread of the process runs any more. A killed process shows as a zombie while
// its other threads still finish exiting (one in the middle of a disk write, say), and until
// the last of them ends its files, its listening socket included, stay open.
export function ended(pid: number): boolean {
  let tasks: string[];
  try {
    tasks = readdirSync(`/proc/${pid}/task`);
  } catch {
    return true;
  }
  return tasks.every((task) => {
    try {
      const text = readFileSync(`/proc/${pid}/task/${task}/stat`, "utf8");
      const state = text.slice(text.lastIndexOf(")") + 2, text.lastIndexOf(")") + 3);
      return state === "Z" || state === "X";
    } catch {
      return true;
    }
  });
}

export class Started {
  readonly exited: Promise<Exit>;
  private output_ = "";
  private done_: Exit | undefined;
  readonly start: string;

  constructor(
    readonly name: string,
    readonly child: ChildProcess,
  ) {
    if (child.pid === undefined) throw new Error(`${name} did not start`);
    this.start = readStat(child.pid)?.start ?? "";
    const keep = (chunk: Buffer) => {
      this.output_ += chunk.toString("utf8");
      if (this.output_.length > 1_000_000) this.output_ = this.output_.slice(-500_000);
    };
    child.stdout?.on("data", keep);
    child.stderr?.on("data", keep);
    this.exited = new Promise((resolve) => {
      child.on("exit", (code, signal) => {
        this.done_ = { code, signal };
        resolve(this.done_);
      });
    });
  }

  get pid(): number {
    return this.child.pid as number;
  }

  get running(): boolean {
    return this.done_ === undefined;
  }

  // Everything the process wrote to stdout and stderr so far.
  output(): string {
    return this.output_;
  }
}

const everyone = new Set<Started>();
// Synchronous, for the exit hook: every process started here and all of their descendants.
function killEveryone() {
  const running = [...everyone].filter((p) => p.running);
  const offspring = running.flatMap((p) => descendants(p.pid));
  for (const p of running) p.child.kill("SIGKILL");
  for (const e of offspring) {
    try {
      if (alive(e)) process.kill(e.pid, "SIGKILL");
    } catch {
      // Gone already.
    }
  }
}
process.on("exit", killEveryone);
for (const signal of ["SIGINT", "SIGTERM", "SIGHUP"] as const) {
  process.once(signal, () => {
    killEveryone();
    process.exit(128 + (signal === "SIGHUP" ? 1 : signal === "SIGINT" ? 2 : 15));
  });
}

export class Processes {
  private readonly started: Started[] = [];

  spawn(name: string, command: string, args: string[], options: SpawnOptions = {}): Started {
    const child = spawn(command, args, { stdio: ["ignore", "pipe", "pipe"], ...options });
    const started = new Started(name, child);
    child.on("error", () => {});
    this.started.push(started);
    everyone.add(started);
    void started.exited.then(() => everyone.delete(started));
    return started;
  }

  // Ends one process: SIGTERM, then SIGKILL after the grace period; then any descendant of it
  // that is still alive. Resolves once all of them are gone.
  async stop(p: Started, graceMs = 5_000): Promise<void> {
    const offspring = p.running ? descendants(p.pid) : [];
    if (p.running) {
      p.child.kill("SIGTERM");
      try {
        await within(`${p.name} to end`, p.exited, graceMs);
      } catch {
        p.child.kill("SIGKILL");
        await within(`${p.name} to end after SIGKILL`, p.exited, graceMs);
      }
    }
    await endLeftovers(offspring, graceMs);
  }

  // Ends everything this set started, newest first. Never throws for a process already gone.
  async stopAll(): Promise<void> {
    const errors: unknown[] = [];
    for (const p of [...this.started].reverse()) {
      try {
        await this.stop(p);
      } catch (error) {
        errors.push(error);
      }
    }
    this.started.length = 0;
    if (errors.length > 0) throw errors[0];
  }
}

export async function endLeftovers(entries: ProcEntry[], graceMs: number): Promise<void> {
  const signal = (sig: NodeJS.Signals) => {
    for (const e of entries) {
      if (!alive(e)) continue;
      try {
        process.kill(e.pid, sig);
      } catch {
        // Already gone between the check and the signal.
      }
    }
  };
  if (!entries.some(alive)) return;
  signal("SIGTERM");
  const deadline = Date.now() + graceMs;
  while (entries.some(alive) && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  signal("SIGKILL");
}
