// WebKitWebDriver attached to a running program's inspector, and a selenium session on it.
// Every web view is a window handle, in no fixed order: pick one by its page address.
import { Builder, type WebDriver } from "selenium-webdriver";
import { freePort } from "./pellora.ts";
import type { Processes, Started } from "./processes.ts";
import { WaitAbort, waitFor } from "./wait.ts";

export interface Attached {
  driver: WebDriver;
  server: Started;
  port: number;
}

async function driverReady(port: number): Promise<boolean> {
  const answer = await fetch(`http://127.0.0.1:${port}/status`);
  const body = (await answer.json()) as { value?: { ready?: boolean } };
  return body.value?.ready === true;
}

export async function startDriverServer(
  procs: Processes,
  inspectorPort: number,
): Promise<{ server: Started; port: number }> {
  const port = await freePort();
  const server = procs.spawn("WebKitWebDriver", "WebKitWebDriver", [
    `--port=${port}`,
    `--target=127.0.0.1:${inspectorPort}`,
  ]);
  await waitFor("WebKitWebDriver to answer /status", () => {
    if (!server.running) throw new WaitAbort(`WebKitWebDriver exited: ${server.output()}`);
    return driverReady(port);
  });
  return { server, port };
}

// Attaches to the inspector of a program that is starting or running; a program that ends
// before the session exists fails the attach at once.
export async function attach(
  procs: Processes,
  inspectorPort: number,
  program?: { running: boolean; output(): string },
  browserName = "Pellora", // the application name the program gives its automation sessions
): Promise<Attached> {
  const { server, port } = await startDriverServer(procs, inspectorPort);
  const driver = await waitFor("a WebDriver session on the program", () => {
    if (program && !program.running) throw new WaitAbort(`the program ended: ${program.output()}`);
    return new Builder()
      .usingServer(`http://127.0.0.1:${port}`)
      .withCapabilities({ browserName, "webkitgtk:browserOptions": {} })
      .build();
  });
  return { driver, server, port };
}

export async function detach(procs: Processes, attached: Attached): Promise<void> {
  await attached.driver.quit().catch(() => undefined);
  await procs.stop(attached.server);
}

export function labelOf(address: string): string | null {
  try {
    return new URL(address).searchParams.get("window");
  } catch {
    return null;
  }
}

// Switches to the view whose address is index.html?window=<label>, waiting until one exists.
export async function switchToWindow(
  driver: WebDriver,
  label: string,
  timeoutMs = 15_000,
): Promise<string> {
  const what = `a view with window=${label}`;
  return waitFor(
    what,
    async () => {
      for (const handle of await driver.getAllWindowHandles()) {
        await driver.switchTo().window(handle);
        if (labelOf(await driver.getCurrentUrl()) === label) return handle;
      }
      return undefined;
    },
    { timeoutMs },
  );
}
