// Opening a note's web link: only addresses the web-link rule accepts reach the browser.
import type { Editor } from "@tiptap/core";
import { trackedInvoke } from "../bridge/invoke";
import { webLinkHref } from "./links";

export const LINK_REFUSED = "仅支持 http / https 网页链接";
export const BROWSER_FAILED = "无法打开默认浏览器，请检查系统默认应用";

// Answers the text for the link error line, empty when the link opened.
export async function openWebLink(href: string): Promise<string> {
  const url = webLinkHref(href);
  if (url === null) return LINK_REFUSED;
  try {
    await trackedInvoke("open_web_link", { url });
    return "";
  } catch {
    return BROWSER_FAILED;
  }
}

export function linkAtCursor(editor: Editor): string | null {
  const mark = editor.state.selection.$from.marks().find((m) => m.type.name === "link");
  return mark ? String(mark.attrs["href"] ?? "") : null;
}
