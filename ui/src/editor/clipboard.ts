// What a copy writes and how a paste is recognised as this window's own. Both values live once
// per web view: the file capability marks file cards that this window copied itself.
import { DOMSerializer, type Schema } from "@tiptap/pm/model";
import { isContentId } from "./ids";

export const fileCapability: string = crypto.randomUUID();
let lastCopy = "";

function withoutSliceMark(container: Element): string {
  const first = container.firstElementChild;
  first?.removeAttribute("data-pm-slice");
  return container.innerHTML;
}

// The standard serializer, but images with an asset are written by asset id, with no address.
export function noteClipboardSerializer(schema: Schema): DOMSerializer {
  const base = DOMSerializer.fromSchema(schema);
  const nodes = { ...base.nodes };
  const image = nodes["image"];
  nodes["image"] = (node) => {
    const attrs = node.attrs;
    if (!isContentId(attrs["assetId"]) && image) return image(node);
    const img = document.createElement("img");
    img.setAttribute("data-pellora-asset", attrs["assetId"] as string);
    for (const key of ["alt", "title", "width", "height"]) {
      if (attrs[key] !== null && attrs[key] !== undefined)
        img.setAttribute(key, String(attrs[key]));
    }
    return img;
  };
  const serializer = new DOMSerializer(nodes, base.marks);
  const serializeFragment = serializer.serializeFragment.bind(serializer);
  serializer.serializeFragment = (fragment, options, target) => {
    const out = serializeFragment(fragment, options, target);
    const first = out.firstChild;
    // The view appends the fragment to its wrapper and marks the first element afterwards.
    queueMicrotask(() => {
      const wrap = first?.parentElement;
      if (wrap) lastCopy = withoutSliceMark(wrap.cloneNode(true) as Element);
    });
    return out;
  };
  return serializer;
}

export function isOwnCopy(html: string): boolean {
  if (!lastCopy) return false;
  const body = new DOMParser().parseFromString(html, "text/html").body;
  return withoutSliceMark(body) === lastCopy;
}
