// The island and its search window as the search tests drive them: the island opened by a real
// click and at rest, the search window opened from its button and holding the keyboard, real
// pointer moves over hits, and screenshots taken once the views are still.
import type { WebDriver, WebElement } from "selenium-webdriver";
import type { RunningApp } from "./app.ts";
import { switchToWindow } from "./driver.ts";
import { check } from "./exec.ts";
import { clickAt } from "./input.ts";
import type { Rig } from "./rig.ts";
import { screenshot } from "./shots.ts";
import { clickElement, element, shownWindows, waitForShown, type ShownWindow } from "./views.ts";
import { waitFor } from "./wait.ts";
import { activeWindow, geometry } from "./x11.ts";

export const SEARCH_TITLE = "Pellora · 搜索";

export class SearchRig {
  constructor(
    readonly rig: Rig,
    readonly app: RunningApp,
    readonly pid: number,
    readonly island: ShownWindow,
  ) {}

  get driver(): WebDriver {
    return this.app.driver;
  }

  async searchShown(): Promise<ShownWindow | undefined> {
    return (await shownWindows(this.rig.display, this.pid)).find((w) => w.title === SEARCH_TITLE);
  }

  async expanded(): Promise<boolean> {
    return (await this.driver.executeScript(
      `return document.querySelector(".island")?.dataset.expanded === "true"`,
    )) as boolean;
  }

  async openIsland(): Promise<void> {
    const { rig, island } = this;
    await switchToWindow(this.driver, "main");
    if (await this.expanded()) {
      // Open but without the keyboard: close it with its button and open it again.
      const box = await geometry(rig.display, island.id);
      await clickElement(rig.display, box, await element(this.driver, ".round-close"));
      await waitFor("the closed island", async () => ((await this.expanded()) ? null : true));
    }
    const box = await geometry(rig.display, island.id);
    await clickAt(rig.display, box.x + box.width / 2, box.y + 12);
    await waitFor("the open island", async () =>
      (await this.expanded()) && (await activeWindow(rig.display)) === island.id ? true : null,
    );
    // The search button is pressed only once the opening has come to rest.
    let last = "";
    await waitFor("the island at rest", async () => {
      const now = JSON.stringify(
        await this.driver.executeScript(
          "return document.querySelector('.search-launch')?.getBoundingClientRect()",
        ),
      );
      const still = now === last && now !== undefined && now !== "null";
      last = now;
      return still ? true : null;
    });
    island.box = await geometry(rig.display, island.id);
  }

  async openSearch(): Promise<ShownWindow> {
    const { rig } = this;
    await switchToWindow(this.driver, "main");
    const button = await element(this.driver, ".search-launch");
    await clickElement(rig.display, this.island.box, button);
    const shown = await waitForShown(
      rig.display,
      this.pid,
      (w) => w.title === SEARCH_TITLE,
      "search",
    ).catch(async (error: unknown) => {
      await screenshot(rig.display, "search-not-opened");
      throw error;
    });
    await waitFor("the search window's keyboard", async () =>
      (await activeWindow(rig.display)) === shown.id ? true : null,
    );
    await switchToWindow(this.driver, "search");
    return shown;
  }

  async waitClosed(what: string): Promise<void> {
    await waitFor(what, async () => ((await this.searchShown()) ? null : true)).catch(
      async (error: unknown) => {
        await screenshot(this.rig.display, "search-not-closed");
        throw error;
      },
    );
  }

  // Shots wait for the view's animations to end and two frames to reach the screen.
  async shot(name: string): Promise<void> {
    await waitFor("the view at rest", async () =>
      (await this.driver.executeScript("return document.getAnimations().length === 0"))
        ? true
        : null,
    );
    await this.driver.executeAsyncScript(
      "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(done));",
    );
    await screenshot(this.rig.display, name);
  }

  // A real pointer move over a hit, which previews it.
  async hover(search: ShownWindow, target: WebElement): Promise<void> {
    const r = (await this.driver.executeScript(
      `const r = arguments[0].getBoundingClientRect();
       return { x: r.x + r.width / 2, y: r.y + r.height / 2 };`,
      target,
    )) as { x: number; y: number };
    for (const dx of [-6, 0]) {
      const at = [
        String(Math.round(search.box.x + r.x + dx)),
        String(Math.round(search.box.y + r.y)),
      ];
      await check("xdotool", ["mousemove", "--sync", ...at], { env: this.rig.display.env });
    }
  }
}
