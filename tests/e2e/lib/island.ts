// The island's state as its page shows it: whether it is expanded and its lifecycle phase,
// read from the attributes of its root element in the window "main" the driver is on.
import { By, type WebDriver } from "selenium-webdriver";
import type { RunningApp } from "./app.ts";
import { switchToWindow } from "./driver.ts";
import { clickAt } from "./input.ts";
import type { ShownWindow } from "./views.ts";
import { waitFor } from "./wait.ts";
import { activeWindow } from "./x11.ts";

const PILL_HALF_HEIGHT = 12;

// Opens the island with a click on its pill and waits until it has the keyboard; leaves the
// driver on the window "main".
export async function openIsland(app: RunningApp): Promise<ShownWindow> {
  const display = app.rig.display;
  await switchToWindow(app.driver, "main");
  const island = await app.island();
  await clickAt(display, island.box.x + island.box.width / 2, island.box.y + PILL_HALF_HEIGHT);
  await waitFor("the island to take the keyboard", async () => {
    return (await activeWindow(display)) === island.id;
  });
  return island;
}

export interface IslandState {
  expanded: boolean;
  phase: string | null;
}

export async function islandState(driver: WebDriver): Promise<IslandState> {
  const root = await driver.findElement(By.css(".island"));
  return {
    expanded: (await root.getAttribute("data-expanded")) === "true",
    phase: await root.getAttribute("data-lifecycle"),
  };
}

// Waits until every given member holds; `read` defaults to reading from `driver` as it is.
export function waitIslandState(
  driver: WebDriver,
  what: string,
  want: Partial<IslandState>,
  read: () => Promise<IslandState> = () => islandState(driver),
) {
  return waitFor(what, async () => {
    const s = await read();
    return (
      (want.expanded === undefined || s.expanded === want.expanded) &&
      (want.phase === undefined || s.phase === want.phase)
    );
  });
}

// The horizontal extent, on the line y, of the body outline that the host draws: the first
// contour of the island's layout, in window pixels.
export function outlineSpan(
  outline: readonly (readonly [number, number])[],
  y: number,
): { left: number; right: number } {
  let left = Infinity;
  let right = -Infinity;
  for (let i = 0; i < outline.length; i += 1) {
    const [ax, ay] = outline[i]!;
    const [bx, by] = outline[(i + 1) % outline.length]!;
    if (ay === by || (ay - y) * (by - y) > 0) continue;
    const x = ax + ((y - ay) / (by - ay)) * (bx - ax);
    left = Math.min(left, x);
    right = Math.max(right, x);
  }
  return { left, right };
}
