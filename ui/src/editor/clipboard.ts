// What a copy writes; the copy is remembered so that its paste is recognised as our own.
import { DOMSerializer, type Schema } from "@tiptap/pm/model";
import { isContentId } from "./ids";
import { rememberCopy } from "./own-copy";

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
      if (wrap) rememberCopy(wrap.cloneNode(true) as Element);
    });
    return out;
  };
  return serializer;
}
