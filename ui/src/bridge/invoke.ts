// Tracked commands: every view sends its commands through `trackedInvoke`, so that an update
// hand-over can wait until they have settled and learn whether one failed while it was armed.
import type { ArgsOf, CommandName, ResultOf } from "./commands";
import { invoke, type InvokeOptions } from "./host";

export { invoke, listen } from "./host";
export type { InvokeOptions } from "./host";

export const UNFINISHED = "有操作未完成，请检查并重试。";
const SETTLE_PAUSE_MS = 50;

const pending = new Set<Promise<unknown>>();
let armed = false;
let failed = false;

export function trackedInvoke<K extends CommandName>(
  command: K,
  args?: ArgsOf<K>,
  options?: InvokeOptions,
): Promise<ResultOf<K>> {
  const call = invoke(command, args, options);
  pending.add(call);
  call.then(
    () => pending.delete(call),
    () => {
      pending.delete(call);
      if (armed) failed = true;
    },
  );
  return call;
}

export function armTracking(): void {
  armed = true;
  failed = false;
}

export function disarmTracking(): void {
  armed = false;
}

const pause = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

// Waits for commands started during the wait too, and always pauses at least once.
export async function waitTracked(): Promise<void> {
  do {
    await Promise.allSettled([...pending]);
    await pause(SETTLE_PAUSE_MS);
  } while (pending.size > 0);
  if (failed) throw new Error(UNFINISHED);
}
