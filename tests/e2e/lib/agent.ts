// A stand-in for the island's request executor inside the main view: it collects the
// "agent-request" events beside the page's own handler and answers them through the host's
// commands, the way the island view does.
import assert from "node:assert/strict";
import type { WebDriver } from "selenium-webdriver";
import { callHost } from "./page.ts";
import { waitFor } from "./wait.ts";

export interface EditorRequest {
  requestId: string;
  expiresAt: number;
  operation: { type: string; [key: string]: unknown };
  attachments: unknown;
}

// Collects the "agent-request" events the main view receives, beside the page's own handler.
export async function standIn(driver: WebDriver): Promise<void> {
  await driver.executeScript(`
    const w = window;
    const original = w.__pelloraEvent;
    w.__agentRequests = [];
    w.__pelloraEvent = (name, payload) => {
      if (name === "agent-request") w.__agentRequests.push(JSON.parse(payload));
      original?.(name, payload);
    };`);
}

export async function nextRequest(driver: WebDriver): Promise<EditorRequest> {
  return waitFor("an agent-request in the main view", async () => {
    const taken = await driver.executeScript("return window.__agentRequests.shift() ?? null;");
    return taken as EditorRequest | null;
  });
}

export async function resolve(
  driver: WebDriver,
  requestId: string,
  outcome: unknown,
): Promise<void> {
  const answer = await callHost(driver, "agent_resolve", { requestId, outcome });
  assert.equal(answer.status, 200, answer.text);
}
