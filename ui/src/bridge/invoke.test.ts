import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { armTracking, disarmTracking, trackedInvoke, UNFINISHED, waitTracked } from "./invoke";
import { defaultAppearance } from "../shared/appearance-record";
import { deferred, fakeHost, HostFailure } from "./test-host";

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  disarmTracking();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

function hostWithGate() {
  const gates: Array<ReturnType<typeof deferred<unknown>>> = [];
  fakeHost({
    appearance_get: () => {
      const gate = deferred<unknown>();
      gates.push(gate);
      return gate.promise;
    },
  });
  return gates;
}

async function settle(wait: Promise<void>) {
  const outcome = wait.then(
    () => "resolved",
    (error: Error) => error.message,
  );
  await vi.runAllTimersAsync();
  return outcome;
}

describe("tracked commands", () => {
  it("passes the host's answer and failure through unchanged", async () => {
    fakeHost({
      appearance_system_theme: () => "light",
      appearance_get: () => {
        throw new HostFailure("不允许读取外观");
      },
    });
    await expect(trackedInvoke("appearance_system_theme")).resolves.toBe("light");
    await expect(trackedInvoke("appearance_get")).rejects.toBe("不允许读取外观");
  });

  it("resolves after one pause when nothing is pending", async () => {
    fakeHost({});
    const wait = waitTracked();
    let done = false;
    void wait.then(() => (done = true));
    await vi.advanceTimersByTimeAsync(49);
    expect(done).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(done).toBe(true);
  });

  it("counts a failure only when it happens while armed", async () => {
    const gates = hostWithGate();
    const before = trackedInvoke("appearance_get").catch(() => {});
    await vi.waitFor(() => expect(gates).toHaveLength(1));
    gates[0]?.reject(new HostFailure("early"));
    await before;
    armTracking();
    expect(await settle(waitTracked())).toBe("resolved");

    const late = trackedInvoke("appearance_get").catch(() => {});
    await vi.waitFor(() => expect(gates).toHaveLength(2));
    const wait = waitTracked();
    gates[1]?.reject(new HostFailure("late"));
    await late;
    expect(await settle(wait)).toBe(UNFINISHED);
  });

  it("counts a command started before arming that fails after it", async () => {
    const gates = hostWithGate();
    const call = trackedInvoke("appearance_get").catch(() => {});
    await vi.waitFor(() => expect(gates).toHaveLength(1));
    armTracking();
    gates[0]?.reject(new HostFailure("late"));
    await call;
    expect(await settle(waitTracked())).toBe(UNFINISHED);
    armTracking();
    expect(await settle(waitTracked())).toBe("resolved");
  });

  it("also waits for commands started during the wait", async () => {
    const gates = hostWithGate();
    void trackedInvoke("appearance_get");
    await vi.waitFor(() => expect(gates).toHaveLength(1));
    let done = false;
    void waitTracked().then(() => (done = true));
    gates[0]?.resolve({ ...defaultAppearance });
    void trackedInvoke("appearance_get");
    await vi.waitFor(() => expect(gates).toHaveLength(2));
    await vi.advanceTimersByTimeAsync(200);
    expect(done).toBe(false);
    gates[1]?.resolve({ ...defaultAppearance });
    await vi.advanceTimersByTimeAsync(200);
    expect(done).toBe(true);
  });
});
