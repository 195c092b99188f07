// A stand-in for the host's end of the bridge in tests: answers ipc requests from handlers by
// command name, records every call, and delivers events the way the host does.
import { vi } from "vitest";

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
