// Host events as a page receives them. The recorder wraps the page's own deliverer, so it is
// installed only once the page's bridge has set that deliverer: a recorder put in earlier
// would be replaced by it (or lost with the document still loading) and hear nothing.
import type { WebDriver } from "selenium-webdriver";
import { waitFor } from "./wait.ts";

export type HostEvent = [name: string, payload: string];

const INSTALL = `
  if (document.readyState !== "complete" || typeof window.__pelloraEvent !== "function")
    return false;
  if (!window.__recording) {
    window.__recording = true;
    const seen = (window.__seenEvents ??= []);
    const deliver = window.__pelloraEvent;
    window.__pelloraEvent = (name, payload) => {
      seen.push([name, payload]);
      deliver(name, payload);
    };
  }
  return true;`;

// Starts recording in the driver's current window; every event after this call is kept.
export async function recordEvents(driver: WebDriver): Promise<void> {
  await waitFor(
    "the page's event bridge",
    async () => (await driver.executeScript(INSTALL)) === true,
  );
}

// Every event recorded so far in the driver's current window, oldest first.
export async function recordedEvents(driver: WebDriver): Promise<HostEvent[]> {
  return ((await driver.executeScript("return window.__seenEvents")) ?? []) as HostEvent[];
}
