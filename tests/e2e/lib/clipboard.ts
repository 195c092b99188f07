// Other programs' copies for the clipboard tests: xclip offering one target, and a small X
// program that owns the clipboard and either never answers for its text ("stall") or marks its
// text as a password manager's secret ("secret"); it prints "request" for each request. Each copier stays in the foreground until
// another owner takes over, so the rig ends whatever is left by its pid.
import { existsSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { deflateSync } from "node:zlib";
import { check } from "./exec.ts";
import type { Rig } from "./rig.ts";
import type { Started } from "./processes.ts";
import { waitFor } from "./wait.ts";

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

// An owner of several targets at once, as a file manager or a browser offers a copy: each
// argument pair is a target and the file that holds its bytes, sent whole (a trailing NUL
// included). It prints "owner" once it owns the clipboard and "request" for each request.
const OFFER_SOURCE = String.raw`#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <stdio.h>
#include <stdlib.h>
int main(int argc, char **argv) {
  int n = (argc - 1) / 2;
  Display *d = XOpenDisplay(NULL);
  if (!d || n < 1) return 1;
  Atom *atoms = calloc(n + 1, sizeof(Atom));
  char **data = calloc(n, sizeof(char *));
  long *sizes = calloc(n, sizeof(long));
  for (int i = 0; i < n; i++) {
    atoms[i + 1] = XInternAtom(d, argv[1 + 2 * i], 0);
    FILE *f = fopen(argv[2 + 2 * i], "rb");
    if (!f) return 1;
    fseek(f, 0, SEEK_END);
    sizes[i] = ftell(f);
    rewind(f);
    data[i] = malloc(sizes[i] + 1);
    if (fread(data[i], 1, sizes[i], f) != (size_t)sizes[i]) return 1;
    fclose(f);
  }
  Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  Atom clip = XInternAtom(d, "CLIPBOARD", 0);
  atoms[0] = XInternAtom(d, "TARGETS", 0);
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
    a.property = None;
    a.time = r->time;
    if (r->target == atoms[0]) {
      XChangeProperty(d, r->requestor, r->property, XA_ATOM, 32, PropModeReplace,
                      (unsigned char *)atoms, n + 1);
      a.property = r->property;
    }
    for (int i = 0; i < n; i++) {
      if (r->target != atoms[i + 1]) continue;
      XChangeProperty(d, r->requestor, r->property, atoms[i + 1], 8, PropModeReplace,
                      (unsigned char *)data[i], sizes[i]);
      a.property = r->property;
    }
    XSendEvent(d, r->requestor, False, 0, (XEvent *)&a);
    XFlush(d);
  }
}
`;

let copies = 0;

// Copies the targets' bytes, all offered by one owner; resolves once it owns the clipboard.
export async function offerCopy(
  rig: Rig,
  targets: Record<string, string | Uint8Array>,
): Promise<Started> {
  const binary = join(rig.root, "offer");
  if (!existsSync(binary)) {
    writeFileSync(join(rig.root, "offer.c"), OFFER_SOURCE);
    await check("gcc", ["-O1", "-o", binary, join(rig.root, "offer.c"), "-lX11"]);
  }
  const args = Object.entries(targets).flatMap(([target, bytes]) => {
    const file = join(rig.root, `offer-${++copies}`);
    writeFileSync(file, bytes);
    return [target, file];
  });
  const owner = rig.procs.spawn(`offer ${copies}`, binary, args, { env: rig.env() });
  await waitFor("the copy's owner to own the clipboard", () => owner.output().includes("owner"));
  return owner;
}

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
