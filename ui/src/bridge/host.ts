// The only code that talks to the host. Commands are POSTs to the ipc scheme with an ArrayBuffer
// body (the host cannot take a Blob, File or FormData body); a failure rejects with the host's
// exact text as a plain string. Events arrive through `window.__pelloraEvent`.
import type { ArgsOf, Bytes, CommandName, EventName, Events, ResultOf } from "./commands";

export interface InvokeOptions {
  signal?: AbortSignal;
}

const ENDPOINT = "ipc://localhost/";

function exactBuffer(bytes: Bytes): ArrayBuffer {
  if (bytes instanceof ArrayBuffer) return bytes;
  const view = new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  return view.slice().buffer;
}

function isBytes(value: unknown): value is Bytes {
  return value instanceof ArrayBuffer || ArrayBuffer.isView(value);
}

function encodeBody(args: unknown): { body: ArrayBuffer; type: string } {
  if (isBytes(args)) return { body: exactBuffer(args), type: "application/octet-stream" };
  const text = JSON.stringify(args ?? {});
  return { body: exactBuffer(new TextEncoder().encode(text)), type: "application/json" };
}

function reason(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  return String(error);
}

async function decode(response: Response): Promise<unknown> {
  const type = response.headers.get("Content-Type") ?? "";
  if (response.status !== 200) throw await response.text();
  if (type.startsWith("application/octet-stream")) return response.arrayBuffer();
  const text = await response.text();
  return text === "" ? null : JSON.parse(text);
}

export async function invoke<K extends CommandName>(
  name: K,
  args?: ArgsOf<K>,
  options: InvokeOptions = {},
): Promise<ResultOf<K>> {
  const { body, type } = encodeBody(args);
  let response: Response;
  try {
    const init: RequestInit = { method: "POST", body, headers: { "Content-Type": type } };
    if (options.signal) init.signal = options.signal;
    response = await fetch(ENDPOINT + name, init);
  } catch (error) {
    throw reason(error);
  }
  return (await decode(response)) as ResultOf<K>;
}

type Handler = (payload: never) => void;
const listeners = new Map<string, Set<Handler>>();

function deliver(name: string, payloadJson: string): void {
  const handlers = listeners.get(name);
  if (!handlers || handlers.size === 0) return;
  let payload: unknown;
  try {
    payload = JSON.parse(payloadJson);
  } catch {
    console.error(`event ${name}: payload is not JSON`);
    return;
  }
  for (const handler of [...handlers]) {
    try {
      (handler as (p: unknown) => void)(payload);
    } catch (error) {
      console.error(`event ${name}:`, error);
    }
  }
}

declare global {
  interface Window {
    __pelloraEvent?: (name: string, payloadJson: string) => void;
  }
}

if (typeof window !== "undefined") window.__pelloraEvent = deliver;

export function listen<E extends EventName>(
  name: E,
  handler: (payload: Events[E]) => void,
): () => void {
  let set = listeners.get(name);
  if (!set) {
    set = new Set();
    listeners.set(name, set);
  }
  // A fresh entry per call, so that listening twice with one function needs two unlistens.
  const entry: Handler = (payload) => handler(payload);
  set.add(entry);
  return () => {
    listeners.get(name)?.delete(entry);
  };
}
