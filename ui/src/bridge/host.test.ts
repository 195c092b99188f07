import { afterEach, describe, expect, it, vi } from "vitest";
import { invoke, listen } from "./host";
import { fakeHost, HostFailure, sessionInfo } from "./test-host";

afterEach(() => vi.unstubAllGlobals());

describe("commands", () => {
  it("sends the argument record as JSON text in an ArrayBuffer", async () => {
    const host = fakeHost({
      open_lab_window: () => null,
      session_info: () => sessionInfo({ window: "x" }),
    });
    await expect(invoke("open_lab_window", { label: "settings" })).resolves.toBeNull();
    await invoke("session_info");
    const [first, second] = host.calls;
    expect(first?.body).toBeInstanceOf(ArrayBuffer);
    expect(first?.contentType).toBe("application/json");
    expect(first?.args).toEqual({ label: "settings" });
    expect(second?.args).toEqual({});
  });

  it("sends the exact bytes of a typed-array view and returns raw answers as bytes", async () => {
    const host = fakeHost({ icon_asset: () => new Uint8Array([9, 8]).buffer });
    const backing = new Uint8Array([1, 2, 3, 4, 5]);
    await invoke("icon_asset", new Uint8Array(backing.buffer, 1, 3) as never);
    const call = host.calls[0];
    expect(call?.contentType).toBe("application/octet-stream");
    expect([...new Uint8Array(call?.body ?? new ArrayBuffer(0))]).toEqual([2, 3, 4]);
    const answer = await invoke("icon_asset", { id: "a" });
    expect([...new Uint8Array(answer)]).toEqual([9, 8]);
  });

  it("rejects with the host's failure text itself, not an Error", async () => {
    fakeHost({
      dispatch: () => {
        throw new HostFailure("Only the main window may mutate the sample");
      },
    });
    const failure = await invoke("dispatch", { action: { type: "expand", intent: 1 } }).catch(
      (reason: unknown) => reason,
    );
    expect(failure).toBe("Only the main window may mutate the sample");
  });
});

describe("events", () => {
  it("parses payloads for every listener until each stops listening", () => {
    const host = fakeHost({});
    const seen: unknown[] = [];
    const record = (payload: number) => seen.push(payload);
    const stopFirst = listen("update-prepare", record);
    const stopSecond = listen("update-prepare", record);
    host.emit("update-prepare", 5);
    stopFirst();
    host.emit("update-prepare", 6);
    stopSecond();
    host.emit("update-prepare", 7);
    expect(seen).toEqual([5, 5, 6]);
  });

  it("keeps delivering to the others when one listener throws", () => {
    const host = fakeHost({});
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    const seen: string[] = [];
    const stops = [
      listen("appearance-system-theme", () => {
        throw new Error("boom");
      }),
      listen("appearance-system-theme", (theme) => seen.push(theme)),
    ];
    host.emit("appearance-system-theme", "light");
    stops.forEach((stop) => stop());
    expect(seen).toEqual(["light"]);
    expect(errors).toHaveBeenCalled();
  });
});
