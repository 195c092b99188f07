// Pasted HTML from elsewhere is rebuilt from scratch with a small set of elements, so that
// nothing foreign (scripts, styles, addresses, stale file cards) reaches a note.
import { Extension } from "@tiptap/core";
import { Fragment, Slice, type Node as PmNode } from "@tiptap/pm/model";
import { Plugin } from "@tiptap/pm/state";
import type { EditorView } from "@tiptap/pm/view";
import { noteClipboardSerializer } from "./clipboard";
import { webLinkHref } from "./links";
import { fileCapability, isOwnCopy } from "./own-copy";

const DROPPED = new Set(
  "script style iframe object embed svg math meta link base template noscript".split(" "),
);
const SAME = new Set(["p", "br", "hr", "ul", "ol", "li", "u"]);
const RENAMED: Record<string, string> = {
  h1: "h2",
  h2: "h2",
  h3: "h2",
  h4: "h2",
  h5: "h2",
  h6: "h2",
  b: "strong",
  strong: "strong",
  i: "em",
  em: "em",
  s: "s",
  strike: "s",
  del: "s",
};
const BLOCKS = new Set("div section article header footer blockquote pre tr figcaption".split(" "));
const HTML_NS = "http://www.w3.org/1999/xhtml";

function styleWrappers(element: HTMLElement, tag: string | null): string[] {
  const style = element.style;
  const weight = style.fontWeight;
  const line = style.textDecorationLine || style.textDecoration;
  const wanted: [string, boolean][] = [
    ["strong", weight === "bold" || (/^\d+$/.test(weight) && Number(weight) >= 600)],
    ["em", style.fontStyle === "italic"],
    ["u", line.includes("underline")],
    ["s", line.includes("line-through")],
  ];
  return wanted.filter(([name, on]) => on && name !== tag).map(([name]) => name);
}

function copyAttributes(source: HTMLElement, target: HTMLElement, tag: string): void {
  if (tag === "ol") {
    const start = source.getAttribute("start") ?? "";
    if (/^\d{1,6}$/.test(start)) target.setAttribute("start", start);
  }
  if (tag === "ul" && source.getAttribute("data-type") === "taskList") {
    target.setAttribute("data-type", "taskList");
  }
  if (tag === "li" && source.getAttribute("data-type") === "taskItem") {
    target.setAttribute("data-type", "taskItem");
    const checked = source.getAttribute("data-checked") === "true";
    target.setAttribute("data-checked", checked ? "true" : "false");
  }
}

function rebuild(source: Node, out: Document, inPre: boolean): Node[] {
  if (source.nodeType === Node.TEXT_NODE) {
    const text = source.textContent ?? "";
    if (!inPre) return [out.createTextNode(text)];
    const nodes: Node[] = [];
    text.split(/\r\n|\r|\n/).forEach((line, index) => {
      if (index > 0) nodes.push(out.createElement("br"));
      if (line) nodes.push(out.createTextNode(line));
    });
    return nodes;
  }
  if (!(source instanceof HTMLElement) || source.namespaceURI !== HTML_NS) return [];
  const name = source.localName;
  if (DROPPED.has(name)) return [];
  // The web view writes a space beside markup as a marked non-breaking one; the mark goes in the
  // rebuild, so the space is given back here, as the editor would have done.
  if (name === "span" && source.classList.contains("Apple-converted-space")) {
    if (source.childNodes.length === 1 && source.textContent === "\u00a0") {
      return [out.createTextNode(" ")];
    }
  }
  if (name === "img") {
    const alt = source.getAttribute("alt");
    return alt ? [out.createTextNode(alt)] : [];
  }
  const pre = inPre || name === "pre";
  const children = [...source.childNodes].flatMap((child) => rebuild(child, out, pre));
  if (name === "td" || name === "th") children.push(out.createTextNode("\t"));
  let tag: string | null = null;
  if (name === "a") {
    const href = webLinkHref(source.getAttribute("href") ?? "");
    tag = href === null ? null : "a";
  } else if (SAME.has(name)) tag = name;
  else if (RENAMED[name]) tag = RENAMED[name];
  else if (BLOCKS.has(name)) tag = "div";
  let inner = children;
  for (const wrapper of styleWrappers(source, tag).reverse()) {
    const element = out.createElement(wrapper);
    element.append(...inner);
    inner = [element];
  }
  if (tag === null) return inner;
  const element = out.createElement(tag);
  if (tag === "a") element.setAttribute("href", webLinkHref(source.getAttribute("href") ?? "")!);
  copyAttributes(source, element, tag);
  element.append(...inner);
  return [element];
}

export function sanitizePastedHtml(html: string): string {
  const parsed = new DOMParser().parseFromString(html, "text/html");
  if (isOwnCopy(html)) {
    for (const card of parsed.body.querySelectorAll("[data-file-card]")) {
      card.setAttribute("data-file-capability", fileCapability);
    }
    return parsed.body.innerHTML;
  }
  const out = document.implementation.createHTMLDocument("");
  const container = out.createElement("div");
  for (const child of parsed.body.childNodes) container.append(...rebuild(child, out, false));
  return container.innerHTML;
}

// Copies and drags through the note serializer, pasted HTML through the cleaner above.
export const NoteClipboard = Extension.create({
  name: "noteClipboard",
  addProseMirrorPlugins() {
    return [
      new Plugin({
        props: {
          clipboardSerializer: noteClipboardSerializer(this.editor.schema),
          transformPastedHTML: sanitizePastedHtml,
          transformPasted: (slice, view) => withoutKnownFiles(slice, view),
        },
      }),
    ];
  },
});

export function flashCard(card: Element | null | undefined): void {
  if (!card || typeof card.animate !== "function") return;
  card.scrollIntoView?.({ block: "nearest" });
  const focus = "var(--editor-focus)";
  card.animate([{ outlineColor: focus }, { outlineColor: "transparent" }], {
    duration: 1000,
    easing: "ease-out",
  });
}

// A page never holds two cards for one file: pasted cards already on the page (outside the
// replaced range) or earlier in the paste are left out, and the existing card flashes.
function withoutKnownFiles(slice: Slice, view: EditorView): Slice {
  const { from, to } = view.state.selection;
  const present = new Map<string, number>();
  view.state.doc.descendants((node, pos) => {
    if (node.type.name === "file" && (pos < from || pos >= to)) {
      present.set(String(node.attrs["refId"]), pos);
    }
  });
  const seen = new Set<string>();
  let changed = false;
  const filter = (fragment: Fragment): Fragment => {
    const kept: PmNode[] = [];
    fragment.forEach((node) => {
      if (node.type.name === "file") {
        const ref = String(node.attrs["refId"]);
        if (present.has(ref) || seen.has(ref)) {
          changed = true;
          const pos = present.get(ref);
          if (pos !== undefined) flashCard(view.nodeDOM(pos) as Element | null);
          return;
        }
        seen.add(ref);
      }
      kept.push(node.childCount ? node.copy(filter(node.content)) : node);
    });
    return Fragment.fromArray(kept);
  };
  const content = filter(slice.content);
  return changed ? new Slice(content, slice.openStart, slice.openEnd) : slice;
}
