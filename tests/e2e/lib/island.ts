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
