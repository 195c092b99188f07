// X window look-ups through xdotool, xwininfo and xprop. Window ids are decimal strings, as
// xdotool prints them.
import { check, run } from "./exec.ts";
import type { Display } from "./display.ts";
import { waitFor, type WaitOptions } from "./wait.ts";

export interface Geometry {
  x: number; // absolute, top-left of the client area
  y: number;
  width: number;
  height: number;
  mapped: boolean;
}

export interface Search {
  pid?: number;
  name?: string; // a regular expression on the title
  className?: string; // a regular expression on WM_CLASS
  onlyVisible?: boolean;
}

export async function findWindows(display: Display, search: Search): Promise<string[]> {
  const args = ["search", "--all"];
  if (search.onlyVisible) args.push("--onlyvisible");
  if (search.pid !== undefined) args.push("--pid", String(search.pid));
  if (search.name !== undefined) args.push("--name", search.name);
  if (search.className !== undefined) args.push("--class", search.className);
  if (search.pid === undefined && search.name === undefined && search.className === undefined) {
    args.push("--name", ".*");
  }
  const ran = await run("xdotool", args, { env: display.env });
  return ran.stdout.split("\n").filter((line) => line.trim() !== "");
}

export async function waitForWindow(
  display: Display,
  search: Search,
  options?: WaitOptions,
): Promise<string> {
  const what = `a window matching ${JSON.stringify(search)}`;
  return waitFor(what, async () => (await findWindows(display, search))[0], options);
}

export async function geometry(display: Display, id: string): Promise<Geometry> {
  const text = await check("xwininfo", ["-id", id], { env: display.env });
  const field = (label: string) => {
    const match = new RegExp(`${label}:\\s+(-?\\d+)`).exec(text);
    if (!match) throw new Error(`xwininfo gave no ${label} for ${id}`);
    return Number(match[1]);
  };
  return {
    x: field("Absolute upper-left X"),
    y: field("Absolute upper-left Y"),
    width: field("Width"),
    height: field("Height"),
    mapped: /Map State:\s+IsViewable/.test(text),
  };
}

// The raw value of one property, as xprop prints it after "=" (or undefined when unset).
export async function property(
  display: Display,
  id: string,
  atom: string,
): Promise<string | undefined> {
  const ran = await run("xprop", ["-id", id, atom], { env: display.env });
  const match = /[=:]\s(.*)$/s.exec(ran.stdout.trim());
  if (ran.code !== 0 || ran.stdout.includes("not found") || !match) return undefined;
  return match[1];
}

export async function title(display: Display, id: string): Promise<string> {
  return (await check("xdotool", ["getwindowname", id], { env: display.env })).trim();
}

export async function activeWindow(display: Display): Promise<string | undefined> {
  const ran = await run("xdotool", ["getactivewindow"], { env: display.env });
  return ran.code === 0 ? ran.stdout.trim() : undefined;
}

// Maps a window again with one window-manager state, which the manager reads at the mapping.
async function mapWithState(display: Display, id: string, state: string): Promise<void> {
  const x = (args: string[]) => check(args[0], args.slice(1), { env: display.env });
  await x(["xdotool", "windowunmap", "--sync", id]);
  await x(["xprop", "-id", id, "-f", "_NET_WM_STATE", "32a", "-set", "_NET_WM_STATE", state]);
  await x(["xdotool", "windowmap", "--sync", id]);
}

// Maps a window again asking for the full screen, as a player or a presentation does.
export async function mapFullScreen(display: Display, id: string): Promise<void> {
  await mapWithState(display, id, "_NET_WM_STATE_FULLSCREEN");
}

// Maps a window again kept above the others, as a small always-on-top tool is.
export async function mapKeptAbove(display: Display, id: string): Promise<void> {
  await mapWithState(display, id, "_NET_WM_STATE_ABOVE");
}
