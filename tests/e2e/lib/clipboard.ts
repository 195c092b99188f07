// Other programs' copies for the clipboard tests: xclip offering one target, and a small X
// program that owns the clipboard and either never answers for its text ("stall") or marks its
// text as a password manager's secret ("secret"); it prints "request" for each request. Each copier stays in the foreground until
// another owner takes over, so the rig ends whatever is left by its pid.
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { deflateSync } from "node:zlib";
import { check } from "./exec.ts";
import type { Rig } from "./rig.ts";
import type { Started } from "./processes.ts";

const OWNER_SOURCE = String.raw`#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <stdio.h>
#include <string.h>
int main(int argc, char **argv) {
  int secret = argc > 1 && strcmp(argv[1], "secret") == 0;
  Display *d = XOpenDisplay(NULL);
  if (!d) return 1;
  Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  Atom clip = XInternAtom(d, "CLIPBOARD", 0), targets = XInternAtom(d, "TARGETS", 0);
  Atom utf8 = XInternAtom(d, "UTF8_STRING", 0);
  Atom hint = XInternAtom(d, "x-kde-passwordManagerHint", 0);
  XSetSelectionOwner(d, clip, w, CurrentTime);
  XFlush(d);
  puts("owner");
  fflush(stdout);
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == SelectionClear) return 0;
    if (e.type != SelectionRequest) continue;
    XSelectionRequestEvent *r = &e.xselectionrequest;
    puts("request");
    fflush(stdout);
    XSelectionEvent a = {0};
    a.type = SelectionNotify;
    a.requestor = r->requestor;
    a.selection = r->selection;
    a.target = r->target;
    a.property = r->property;
    a.time = r->time;
    if (r->target == targets) {
      Atom list[] = {targets, utf8, hint};
      XChangeProperty(d, r->requestor, r->property, XA_ATOM, 32, PropModeReplace,
                      (unsigned char *)list, secret ? 3 : 2);
    } else if (!secret) {
      continue; /* stalled: the text never comes */
    } else if (r->target == utf8) {
      XChangeProperty(d, r->requestor, r->property, utf8, 8, PropModeReplace,
                      (unsigned char *)"hunter2", 7);
    } else if (r->target == hint) {
      XChangeProperty(d, r->requestor, r->property, utf8, 8, PropModeReplace,
                      (unsigned char *)"secret", 6);
    } else {
      a.property = None;
    }
    XSendEvent(d, r->requestor, False, 0, (XEvent *)&a);
    XFlush(d);
  }
}
`;

export async function buildOwner(dir: string): Promise<string> {
  const source = join(dir, "owner.c");
  const binary = join(dir, "owner");
  writeFileSync(source, OWNER_SOURCE);
  await check("gcc", ["-O1", "-o", binary, source, "-lX11"]);
  return binary;
}

let copies = 0;

// Copies `bytes` as the one target `target`, as xclip offers it.
// How many requests an owner has seen: xclip counts them in its messages, our owner prints them.
export function requestsSeen(owner: Started): number {
  const xclip = [...owner.output().matchAll(/selection request number (\d+)/g)].at(-1);
  if (xclip) return Number(xclip[1]) - 1;
  return owner.output().split("request").length - 1;
}

export function xclipCopy(rig: Rig, target: string, bytes: string | Uint8Array): Started {
  const file = join(rig.root, `copy-${++copies}`);
  writeFileSync(file, bytes);
  return rig.procs.spawn(
    `xclip ${copies}`,
    "xclip",
    ["-selection", "clipboard", "-quiet", "-t", target, "-i", file],
    { env: rig.env() },
  );
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes: Uint8Array): number {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type: string, data: Uint8Array): Buffer {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, "ascii");
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

// An RGB PNG of the given size with a noisy gradient, so that it stays large when compressed.
export function noisyPng(width: number, height: number): Buffer {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr.set([8, 2, 0, 0, 0], 8);
  const rows = Buffer.alloc((width * 3 + 1) * height);
  let seed = 7;
  for (let y = 0; y < height; y++) {
    const at = y * (width * 3 + 1);
    for (let x = 0; x < width; x++) {
      seed = (seed * 1103515245 + 12345) >>> 0;
      rows[at + 1 + x * 3] = (x * 255) / width;
      rows[at + 2 + x * 3] = (y * 255) / height;
      rows[at + 3 + x * 3] = seed >>> 24;
    }
  }
  const signature = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);
  return Buffer.concat([
    signature,
    chunk("IHDR", ihdr),
    chunk("IDAT", deflateSync(rows)),
    chunk("IEND", new Uint8Array()),
  ]);
}
