// A desktop program under its own session bus: `dbus-run-session -- program ...`. The bus
// daemon lives exactly as long as the program; stopping signals the program itself first so
// that dbus-run-session can end its daemon, and only then ends whatever is left.
import { alive, descendants, endLeftovers } from "./processes.ts";
import type { Exit, Processes, Started } from "./processes.ts";
import { WaitAbort, waitFor, within } from "./wait.ts";

export class BusProgram {
  private pid_: number | undefined;

  constructor(
    readonly procs: Processes,
    readonly session: Started,
    readonly program: string, // the executable's file name, as /proc shows it (15 bytes at most)
  ) {}

  get exited(): Promise<Exit> {
    return this.session.exited;
  }

  get running(): boolean {
    return this.session.running;
  }

  output(): string {
    return this.session.output();
  }

  // The program's own pid, once dbus-run-session has started it.
  async pid(): Promise<number> {
    if (this.pid_ !== undefined) return this.pid_;
    const name = this.program.slice(0, 15);
    this.pid_ = await waitFor(`${this.program} to start under its bus`, () => {
      if (!this.session.running) throw new WaitAbort(`exited early: ${this.output()}`);
      return descendants(this.session.pid).find((p) => p.comm === name)?.pid;
    });
    return this.pid_;
  }

  async signal(sig: NodeJS.Signals): Promise<void> {
    const pid = await this.pid();
    const entry = descendants(this.session.pid).find((p) => p.pid === pid);
    if (entry && alive(entry)) process.kill(pid, sig);
  }

  // Ends the program (SIGTERM, then SIGKILL after the grace period), its bus and any leftover.
  async stop(graceMs = 10_000): Promise<Exit> {
    const offspring = this.session.running ? descendants(this.session.pid) : [];
    const name = this.program.slice(0, 15);
    this.pid_ ??= offspring.find((p) => p.comm === name)?.pid;
    if (this.session.running && this.pid_ !== undefined) {
      await this.signal("SIGTERM");
      try {
        await within(`${this.program} to end`, this.session.exited, graceMs);
      } catch {
        await this.signal("SIGKILL");
      }
    }
    await this.procs.stop(this.session, graceMs);
    await endLeftovers(offspring, graceMs);
    return this.session.exited;
  }
}

export function underBus(
  procs: Processes,
  command: string,
  args: string[],
  env: NodeJS.ProcessEnv,
  cwd?: string,
): BusProgram {
  const session = procs.spawn(command, "dbus-run-session", ["--", command, ...args], {
    env,
    cwd,
  });
  const file = command.split("/").pop() as string;
  return new BusProgram(procs, session, file);
}
