// Saving a theme as the settings window does: the current appearance record with another
// theme, sent from the settings window. Leaves the driver on the settings window.
import assert from "node:assert/strict";
import type { WebDriver } from "selenium-webdriver";
import { switchToWindow } from "./driver.ts";
import { callHost } from "./page.ts";

export async function saveTheme(driver: WebDriver, theme: "light" | "dark"): Promise<void> {
  await switchToWindow(driver, "main");
  const current = JSON.parse((await callHost(driver, "appearance_get")).text) as object;
  const opened = await callHost(driver, "settings_open", { section: "appearance" });
  assert.equal(opened.status, 200, opened.text);
  await switchToWindow(driver, "settings");
  const saved = await callHost(driver, "appearance_set", {
    appearance: { ...current, theme },
    reselectMaterial: false,
  });
  assert.equal(saved.status, 200, saved.text);
}
