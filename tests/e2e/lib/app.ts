// The application under test as most tests want it: pellora launched in a rig with a test run
// id, WebKitWebDriver attached, and the data root of its private HOME.
import { cpSync } from "node:fs";
import { join } from "node:path";
import type { WebDriver } from "selenium-webdriver";
import { attach, detach, type Attached } from "./driver.ts";
import { binDir, launchPellora, type LaunchOptions, type Pellora } from "./pellora.ts";
import type { Rig } from "./rig.ts";
import type { Exit } from "./processes.ts";
import { waitForShown, type ShownWindow } from "./views.ts";

export const DATA_BASE = ["Library", "Application Support"];
export const PROFILE = "production";

export function dataRoot(home: string): string {
  return join(home, ...DATA_BASE, "Pellora", PROFILE);
}

// A copy of the bin folder away from the source tree, so that nothing can be found next to it.
export function copyBinAway(rig: Rig): string {
  const target = join(rig.root, "installed");
  cpSync(binDir(), target, { recursive: true, verbatimSymlinks: true });
  return target;
}

export class RunningApp {
  private constructor(
    readonly rig: Rig,
    readonly pellora: Pellora,
    readonly attached: Attached,
  ) {}

  static async start(rig: Rig, options: LaunchOptions = {}): Promise<RunningApp> {
    const pellora = await launchPellora(rig, options);
    if (pellora.inspectorPort === null) throw new Error("automation needs a test run id");
    await pellora.program.pid();
    const attached = await attach(rig.procs, pellora.inspectorPort, pellora.program);
    return new RunningApp(rig, pellora, attached);
  }

  // The island's window as it is shown on the screen.
  async island(): Promise<ShownWindow> {
    const pid = await this.pellora.program.pid();
    return waitForShown(this.rig.display, pid, (w) => w.title.startsWith("Pellora"), "the island");
  }

  get driver(): WebDriver {
    return this.attached.driver;
  }

  async stop(): Promise<Exit> {
    await detach(this.rig.procs, this.attached);
    return this.pellora.program.stop();
  }
}
