// A private X display: Xvfb on a free display number, openbox, and picom when a test wants a
// compositor. Everything here is started through the caller's Processes set and ends with it.
import { rmSync } from "node:fs";
import { connect } from "node:net";
import type { Readable } from "node:stream";
import { check, run } from "./exec.ts";
import type { Processes, Started } from "./processes.ts";
import { waitFor, within } from "./wait.ts";

export const SCREEN = { width: 1440, height: 900 };

export interface Display {
  name: string; // ":7"
  env: NodeJS.ProcessEnv; // DISPLAY and a clean session for X clients
  compositor: boolean;
  server: Started;
  windowManager: Started;
  composer?: Started;
}

// Xvfb picks the display number itself (-displayfd) and writes it once it accepts clients.
async function startServer(procs: Processes): Promise<{ server: Started; name: string }> {
  const server = procs.spawn(
    "Xvfb",
    "Xvfb",
    [
      "-displayfd",
      "3",
      "-screen",
      "0",
      `${SCREEN.width}x${SCREEN.height}x24`,
      "-nolisten",
      "tcp",
      "-noreset",
    ],
    { stdio: ["ignore", "pipe", "pipe", "pipe"] },
  );
  const fd = server.child.stdio[3] as Readable;
  let text = "";
  const number = await within(
    "Xvfb to report its display",
    new Promise<string>((resolve, reject) => {
      fd.on("data", (chunk: Buffer) => {
        text += chunk.toString();
        if (text.includes("\n")) resolve(text.trim());
      });
      void server.exited.then((exit) =>
        reject(new Error(`Xvfb exited ${exit.code}: ${server.output()}`)),
      );
    }),
    15_000,
  );
  return { server, name: `:${number}` };
}

// GIO's remote file systems stay out: with gvfs installed, its daemon would start on the test
// session's bus and mount a FUSE folder inside the runtime folder, which then can't be removed.
const localFilesOnly = {
  GIO_USE_VFS: "local",
  GIO_USE_VOLUME_MONITOR: "unix",
  GVFS_DISABLE_FUSE: "1",
};
// Keys go in as typed, whatever input method the machine has installed; a test of one asks
// for it.
const plainKeys = { GTK_IM_MODULE: "gtk-im-context-simple" };

export function displayEnv(name: string, base: NodeJS.ProcessEnv = process.env): NodeJS.ProcessEnv {
  const env: NodeJS.ProcessEnv = {
    ...base,
    ...localFilesOnly,
    ...plainKeys,
    DISPLAY: name,
    NO_AT_BRIDGE: "1",
    GTK_A11Y: "none",
  };
  delete env.WAYLAND_DISPLAY;
  delete env.DBUS_SESSION_BUS_ADDRESS;
  delete env.XAUTHORITY;
  return env;
}

async function windowManagerReady(env: NodeJS.ProcessEnv): Promise<boolean> {
  const root = await run("xprop", ["-root", "_NET_SUPPORTING_WM_CHECK"], { env });
  const id = /window id # (0x[0-9a-f]+)/.exec(root.stdout)?.[1];
  if (!id) return false;
  const name = await run("xprop", ["-id", id, "_NET_WM_NAME"], { env });
  return name.stdout.includes('"Openbox"');
}

// picom owns the compositing selection through a window of class "picom".
async function compositorReady(env: NodeJS.ProcessEnv): Promise<boolean> {
  const found = await run("xdotool", ["search", "--class", "^picom$"], { env });
  return found.code === 0 && found.stdout.trim() !== "";
}

export async function startDisplay(
  procs: Processes,
  { compositor = false, home }: { compositor?: boolean; home: string },
): Promise<Display> {
  const { server, name } = await startServer(procs);
  const env = displayEnv(name, { ...process.env, HOME: home });
  const windowManager = procs.spawn("openbox", "openbox", ["--sm-disable"], { env });
  await waitFor("openbox to manage the display", () => windowManagerReady(env));
  let composer: Started | undefined;
  if (compositor) {
    composer = procs.spawn(
      "picom",
      "picom",
      ["--backend", "xrender", "--config", "/dev/null", "--no-fading-openclose"],
      { env },
    );
    await waitFor("picom to take the compositing selection", () => compositorReady(env));
  }
  return { name, env, compositor, server, windowManager, composer };
}

export function socketOf(display: Display): string {
  return `/tmp/.X11-unix/X${display.name.slice(1)}`;
}

// Whether a server accepts connections on the socket at `path`.
export function socketAnswers(path: string): Promise<boolean> {
  return new Promise((resolve) => {
    const socket = connect(path);
    socket.once("connect", () => {
      socket.destroy();
      resolve(true);
    });
    socket.once("error", () => resolve(false));
  });
}

// Stops compositor, window manager and server in that order; the socket goes with the server.
export async function stopDisplay(procs: Processes, display: Display): Promise<void> {
  if (display.composer) await procs.stop(display.composer);
  await procs.stop(display.windowManager);
  // The server removes its socket as it ends, given the grace to do so. One that ended without
  // its own clean-up (a crash on the way out) leaves a stale socket, which is ours to remove.
  // The display number is free again, though, and a server started meanwhile (by any test on
  // the machine) may already listen on that name: its socket stays.
  await procs.stop(display.server, 30_000);
  const socket = socketOf(display);
  if (!(await socketAnswers(socket))) rmSync(socket, { force: true });
}

export async function rootProperty(display: Display, atom: string): Promise<string> {
  return check("xprop", ["-root", atom], { env: display.env });
}
