// Pointing at page elements with real input: a web view's element rectangle, in CSS pixels of
// the viewport, is turned into screen coordinates through its X window's client area.
import { By, type WebDriver, type WebElement } from "selenium-webdriver";
import type { Display } from "./display.ts";
import { clickAt, key, typeText } from "./input.ts";
import { waitFor } from "./wait.ts";
import { findWindows, geometry, title, type Geometry } from "./x11.ts";

export interface ShownWindow {
  id: string;
  title: string;
  box: Geometry;
}

// Every mapped top-level window of the program, largest first.
export async function shownWindows(display: Display, pid: number): Promise<ShownWindow[]> {
  const shown: ShownWindow[] = [];
  for (const id of await findWindows(display, { pid, onlyVisible: true })) {
    const box = await geometry(display, id).catch(() => undefined);
    if (!box?.mapped || box.width < 50 || box.height < 50) continue;
    shown.push({ id, title: await title(display, id).catch(() => ""), box });
  }
  return shown.sort((a, b) => b.box.width * b.box.height - a.box.width * a.box.height);
}

export async function waitForShown(
  display: Display,
  pid: number,
  match: (w: ShownWindow) => boolean,
  what: string,
): Promise<ShownWindow> {
  return waitFor(what, async () => (await shownWindows(display, pid)).find(match));
}

export async function element(driver: WebDriver, css: string): Promise<WebElement> {
  return waitFor(`an element ${css}`, async () => {
    const found = await driver.findElements(By.css(css));
    return found.length > 0 && (await found[0].isDisplayed()) ? found[0] : undefined;
  });
}

// A real pointer click in the middle of the element, scrolled into the viewport first. The
// view fills its window's client area at scale 1, so viewport pixels are screen pixels.
export async function clickElement(
  display: Display,
  window: Geometry,
  target: WebElement,
): Promise<void> {
  const driver = target.getDriver();
  const r = (await driver.executeScript(
    `arguments[0].scrollIntoView({ block: "center", inline: "center" });
     const r = arguments[0].getBoundingClientRect();
     return { x: r.x, y: r.y, width: r.width, height: r.height };`,
    target,
  )) as { x: number; y: number; width: number; height: number };
  await clickAt(display, window.x + r.x + r.width / 2, window.y + r.y + r.height / 2);
}

// Clicks a text field and waits until the page has really given it the focus: a loaded machine
// delivers the click to the page later than xdotool returns.
export async function focusField(
  display: Display,
  window: Geometry,
  target: WebElement,
): Promise<void> {
  const driver = target.getDriver();
  await clickElement(display, window, target);
  await waitFor("the focus in the clicked field", () =>
    driver.executeScript("return document.activeElement === arguments[0];", target),
  );
}

// Selects the whole value of the focused field with Ctrl+A and waits until the page shows it.
export async function selectAllIn(display: Display, target: WebElement): Promise<void> {
  const driver = target.getDriver();
  await key(display, "ctrl+a");
  await waitFor("the whole field selected", () =>
    driver.executeScript(
      `const f = arguments[0];
       return f.selectionStart === 0 && f.selectionEnd === f.value.length;`,
      target,
    ),
  );
}

const EDITOR_FOCUSED = "return document.activeElement?.closest('.ProseMirror') ? true : false;";
const EDITOR_TEXT = "return document.querySelector('.ProseMirror')?.textContent ?? '';";

// Types into the island's editor as its user would: once the caret is in it, and done when the
// editor shows the text. The page hears the keys later than xdotool returns, so a step taken at
// once (an exit, an update) could otherwise come before the last of them. `driver` must be on
// the main window.
export async function typeInEditor(
  display: Display,
  driver: WebDriver,
  text: string,
): Promise<void> {
  await waitFor("the caret in the editor", () => driver.executeScript(EDITOR_FOCUSED));
  await typeText(display, text);
  await waitFor(`"${text}" in the editor`, async () =>
    ((await driver.executeScript(EDITOR_TEXT)) as string).includes(text),
  );
}
