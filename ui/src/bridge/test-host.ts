// A stand-in for the host's end of the bridge in tests: answers ipc requests from handlers by
// command name, records every call, and delivers events the way the host does. Every answer is
// checked against the command's declared result, as the real host's are end to end: a handler
// that answers a shape the host never sends fails its test, naming the command.
import { expect, inject, vi } from "vitest";
import type { SessionInfo } from "./commands";
import { mismatch } from "./shapes";

const shapes = inject("resultShapes");

function checked(name: string, result: unknown): void {
  const shape = shapes.results[name];
  if (!shape) return;
  const wire = result instanceof ArrayBuffer ? result : JSON.parse(JSON.stringify(result ?? null));
  const miss = mismatch(wire, shape, shapes);
  expect.soft(miss && `the fake ${name} answered what the host never does: ${miss}`).toBeNull();
}

export type Handler = (args: unknown, call: HostCall) => unknown;

export interface HostCall {
  name: string;
  args: unknown;
  contentType: string;
  body: ArrayBuffer;
}

// Thrown from a handler: the host answers with status 400 and this text.
export class HostFailure {
  constructor(readonly text: string) {}
}

export function fakeHost(handlers: Record<string, Handler>) {
  const calls: HostCall[] = [];
  const fetchStub = vi.fn(async (url: string, init: RequestInit) => {
    const name = url.replace("ipc://localhost/", "");
    const body = init.body as ArrayBuffer;
    const headers = init.headers as Record<string, string>;
    const contentType = headers["Content-Type"] ?? "";
    const args =
      contentType === "application/json" ? JSON.parse(new TextDecoder().decode(body)) : body;
    const call = { name, args, contentType, body };
    calls.push(call);
    const handler = handlers[name];
    try {
      if (!handler) throw new HostFailure(`Command ${name} not found`);
      const result = await handler(args, call);
      checked(name, result);
      if (result instanceof ArrayBuffer) {
        return new Response(result, { headers: { "Content-Type": "application/octet-stream" } });
      }
      return new Response(JSON.stringify(result ?? null), {
        headers: { "Content-Type": "application/json" },
      });
    } catch (error) {
      if (!(error instanceof HostFailure)) throw error;
      return new Response(error.text, { status: 400, headers: { "Content-Type": "text/plain" } });
    }
  });
  vi.stubGlobal("fetch", fetchStub);
  return {
    calls,
    named: (name: string) => calls.filter((call) => call.name === name),
    emit: (event: string, payload: unknown) =>
      window.__pelloraEvent?.(event, JSON.stringify(payload)),
  };
}

// The host's diagnostics record, as a test's window sees it.
export const sessionInfo = (fields: Partial<SessionInfo> = {}): SessionInfo => ({
  platform: "linux",
  profile: "production",
  identifier: "app.pellora.desktop",
  dataRoot: "/data/root",
  window: "main",
  storage: "ready",
  automation: false,
  processId: 42,
  ...fields,
});

// A promise whose settling the test decides.
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}
