// The copied-link prompt as the island shows it: the newest status from the host, never an
// older generation over a newer one.
import type { LinkPromptStatus } from "../bridge/commands";

export const idleLinkPrompt: LinkPromptStatus = {
  enabled: false,
  configurationError: false,
  generation: 0,
  phase: "none",
  domain: "",
};

export function acceptLinkPrompt(
  shown: LinkPromptStatus,
  next: LinkPromptStatus,
): LinkPromptStatus {
  return next.generation >= shown.generation ? next : shown;
}
