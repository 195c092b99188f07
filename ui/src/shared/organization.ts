// Calls and records of the page organizer that the island and the settings window share.
import { trackedInvoke } from "../bridge/invoke";
import type { Collection, MoveChange } from "./organization-record";

export function listOrganization(state: Collection, query = "", offset = 0) {
  return trackedInvoke("organization_list", { state, query, offset });
}

export function organizationPage(id: string, state: Collection) {
  return trackedInvoke("organization_page", { id, state });
}

export function moveChange(
  page: { pageId: string; revision: number },
  from: Collection,
  to: Collection | "restore",
): MoveChange {
  return {
    kind: "move",
    id: page.pageId,
    revision: page.revision,
    from,
    to,
    blank: crypto.randomUUID(),
  };
}

export interface TextTree {
  text?: string;
  content?: TextTree[];
}

// Every text node is a part of its own, so two runs of one paragraph are joined by a blank too.
export function nodeText(node: TextTree): string {
  const parts = [node.text ?? "", ...(node.content ?? []).map(nodeText)];
  return parts.filter((part) => part !== "").join(" ");
}
