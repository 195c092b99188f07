// Note-link chips: the targets a document names, their states as the host reports them, and the
// label each state shows.
import { trackedInvoke } from "../bridge/invoke";
import type { NoteLinkMetadata } from "../bridge/commands";
import { walkJson, type JsonNode } from "./json";

export type NoteLinkState = "daily" | "archived" | "missing" | "deleted" | "loading" | "error";

export function noteLinkMetadata(ids: string[]): Promise<NoteLinkMetadata[]> {
  return trackedInvoke("note_link_metadata", { ids });
}

export function noteLinkTargets(document: JsonNode): string[] {
  const ids = new Set<string>();
  walkJson(document, (node) => {
    const target = node.type === "noteLink" ? node.attrs?.["targetPageId"] : undefined;
    if (typeof target === "string") ids.add(target);
  });
  return [...ids];
}

export function noteLinkLabel(state: NoteLinkState, title = ""): string {
  switch (state) {
    case "daily":
    case "archived":
      return title.trim() || "无标题";
    case "missing":
      return "链接已失效";
    case "deleted":
      return "便笺已删除";
    case "loading":
      return "正在读取…";
    case "error":
      return "重新读取便笺";
  }
}
