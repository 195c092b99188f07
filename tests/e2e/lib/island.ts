// The island's state as its page shows it: whether it is expanded and its lifecycle phase,
// read from the attributes of its root element in the window "main" the driver is on.
import { By, type WebDriver } from "selenium-webdriver";
import { waitFor } from "./wait.ts";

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
