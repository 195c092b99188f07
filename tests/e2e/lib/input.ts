// Real input through XTest (xdotool): pointer clicks, typed text and key combinations. Typing
// goes to the window with the keyboard focus.
import { join } from "node:path";
import { check } from "./exec.ts";
import { binDir } from "./pellora.ts";
import type { Display } from "./display.ts";
import type { Geometry } from "./x11.ts";

// The pause between typed keys.
export const TYPE_DELAY_MS = 80;

export async function clickAt(display: Display, x: number, y: number, button = 1): Promise<void> {
  const at = [String(Math.round(x)), String(Math.round(y))];
  // xdotool's --sync waits for a motion that never comes when the pointer is there already,
  // and gives up only after 15 s.
  const where = await check("xdotool", ["getmouselocation", "--shell"], { env: display.env });
  const here = /X=(-?\d+)\s+Y=(-?\d+)/.exec(where);
  const move = here && here[1] === at[0] && here[2] === at[1] ? [] : ["mousemove", "--sync", ...at];
  await check("xdotool", [...move, "click", String(button)], { env: display.env });
}

export async function clickCentre(display: Display, box: Geometry): Promise<void> {
  await clickAt(display, box.x + box.width / 2, box.y + box.height / 2);
}

// Characters the keyboard map lacks (CJK text) get keys of their own before they are typed.
// xdotool would bind each to a spare key only for the moment of its press, and a busy client
// that reads the press after the binding is gone loses the character.
async function bindKeys(display: Display, text: string): Promise<void> {
  const codes = [...new Set(text)].map((c) => c.codePointAt(0) ?? 0).filter((c) => c > 0x7e);
  if (codes.length === 0) return;
  const args = codes.map((c) => c.toString(16));
  await check(join(binDir(), "pellora-bind-keys"), args, { env: display.env });
}

export async function typeText(display: Display, text: string, delayMs = TYPE_DELAY_MS) {
  await bindKeys(display, text);
  const delay = String(Math.max(delayMs, 50));
  await check("xdotool", ["type", "--delay", delay, "--", text], {
    env: display.env,
    timeoutMs: 20_000 + text.length * Number(delay) * 4,
  });
}

// Key combinations in xdotool's names: "Return", "ctrl+a", "Escape".
export async function key(display: Display, ...combos: string[]): Promise<void> {
  await check("xdotool", ["key", "--clearmodifiers", ...combos], { env: display.env });
}

export async function focusWindow(display: Display, id: string): Promise<void> {
  await check("xdotool", ["windowactivate", "--sync", id], { env: display.env });
}
