// One test's world: a private display (with or without a compositor), a private HOME and
// runtime folder, and the processes started in it. stop() ends every one of them, by pid, and
// removes the folders; call it from an after() hook so that it runs on failure and timeout too.
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startDisplay, stopDisplay, type Display } from "./display.ts";
import { run } from "./exec.ts";
import { Processes } from "./processes.ts";
import { underBus, type BusProgram } from "./session.ts";

export interface RigOptions {
  compositor?: boolean;
}

export class Rig {
  private readonly programs: BusProgram[] = [];

  private constructor(
    readonly procs: Processes,
    readonly root: string, // scratch folder of this rig
    readonly home: string,
    readonly runtimeDir: string,
    readonly display: Display,
  ) {}

  static async start({ compositor = false }: RigOptions = {}): Promise<Rig> {
    const root = mkdtempSync(join(tmpdir(), "pellora-e2e-"));
    const home = join(root, "home");
    const runtimeDir = join(root, "run");
    mkdirSync(home, { mode: 0o700 });
    mkdirSync(runtimeDir, { mode: 0o700 });
    const procs = new Processes();
    try {
      const display = await startDisplay(procs, { compositor, home });
      return new Rig(procs, root, home, runtimeDir, display);
    } catch (error) {
      await procs.stopAll();
      rmSync(root, { recursive: true, force: true });
      throw error;
    }
  }

  // The environment of a program on this display, with this rig's HOME unless overridden.
  env(extra: NodeJS.ProcessEnv = {}): NodeJS.ProcessEnv {
    const env: NodeJS.ProcessEnv = {
      ...this.display.env,
      HOME: this.home,
      XDG_RUNTIME_DIR: this.runtimeDir,
      ...extra,
    };
    for (const name of ["XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"]) {
      if (!(name in extra)) delete env[name];
    }
    for (const [name, value] of Object.entries(extra)) if (value === undefined) delete env[name];
    return env;
  }

  // Starts a program under its own session bus on this display.
  launch(command: string, args: string[], extraEnv: NodeJS.ProcessEnv = {}, cwd?: string) {
    const program = underBus(this.procs, command, args, this.env(extraEnv), cwd);
    this.programs.push(program);
    return program;
  }

  async stop(): Promise<void> {
    const errors: unknown[] = [];
    for (const program of this.programs.reverse()) {
      await program.stop().catch((error: unknown) => errors.push(error));
    }
    await stopDisplay(this.procs, this.display).catch((error: unknown) => errors.push(error));
    await this.procs.stopAll().catch((error: unknown) => errors.push(error));
    if (!process.env.PELLORA_E2E_KEEP) {
      await unmountBelow(this.root).catch((error: unknown) => errors.push(error));
      rmSync(this.root, { recursive: true, force: true });
    }
    if (errors.length > 0) throw errors[0];
  }
}

// Mount points at or below folder, deepest first, from the kernel's table (which escapes
// spaces and other separators as octal).
export function mountsBelow(folder: string): string[] {
  const points = readFileSync("/proc/self/mountinfo", "utf8")
    .split("\n")
    .map((line) => line.split(" ")[4])
    .filter((field): field is string => field !== undefined)
    .map((field) =>
      field.replace(/\\([0-7]{3})/g, (_, code: string) => String.fromCharCode(parseInt(code, 8))),
    )
    .filter((point) => point === folder || point.startsWith(`${folder}/`));
  return points.sort((a, b) => b.length - a.length);
}

// Anything that a program of the session mounted inside the rig's folders (a FUSE daemon that
// was started regardless, say) is detached before the folders go, or removing them fails.
async function unmountBelow(folder: string): Promise<void> {
  for (const point of mountsBelow(folder)) {
    const tries: [string, string[]][] = [
      ["fusermount3", ["-u", "-z", point]],
      ["fusermount", ["-u", "-z", point]],
      ["umount", ["-l", point]],
    ];
    for (const [command, args] of tries) {
      const ran = await run(command, args).catch(() => undefined);
      if (ran?.code === 0) break;
    }
    if (mountsBelow(folder).includes(point)) throw new Error(`${point} stays mounted`);
  }
}
