// The note store's limits on one page's document, kept where the edit is made: a change that
// would carry the page past one of them (a long pasted log, a huge line, lists nested too deep)
// is refused before it reaches the page, with a sentence naming the limit, so the page as it
// was stays whole and saveable. A change that shrinks a page already past a limit still goes
// through, so that such a page can be mended.
import { Extension } from "@tiptap/core";
import type { Node } from "@tiptap/pm/model";
import { Plugin } from "@tiptap/pm/state";

// The store counts every node object (text runs and hard breaks included, marks not) and the
// bytes of the document's compact JSON; the root lies at depth 0.
export const MAX_NODES = 20_000;
export const MAX_DEPTH = 48;
export const MAX_BYTES = 2_097_152;

export const LIMIT_REFUSED = {
  nodes: "未作修改：一页最多 20000 个内容节点（一行文字算两个，约一万行），请把内容分到几页。",
  bytes: "未作修改：一页的内容最多 2 MiB，请把内容分到几页。",
  depth: "未作修改：内容最多嵌套 48 层。",
} as const;
export type Limit = keyof typeof LIMIT_REFUSED;

// A block that has no id yet gets one when the change is applied: a UUID in place of null.
const ID_GROWTH = 36 + 2 - "null".length;
const encoder = new TextEncoder();

export interface Measure {
  nodes: number;
  depth: number;
  bytes: number;
}

const measured = new WeakMap<Node, Measure>();

// Documents are immutable, and each change's `before` is the last change's result: each is
// measured once.
export function measure(doc: Node): Measure {
  const known = measured.get(doc);
  if (known) return known;
  let nodes = 0;
  let depth = 0;
  let unnamed = 0;
  const walk = (node: Node, level: number) => {
    nodes += 1;
    depth = Math.max(depth, level);
    if (node.attrs["blockId"] === null) unnamed += 1;
    node.forEach((child) => walk(child, level + 1));
  };
  walk(doc, 0);
  const bytes = encoder.encode(JSON.stringify(doc.toJSON())).length + unnamed * ID_GROWTH;
  const result = { nodes, depth, bytes };
  measured.set(doc, result);
  return result;
}

// The first limit that `after` crosses and grows past `before`, or none.
export function crossedLimit(before: Measure, after: Measure): Limit | null {
  if (after.nodes > MAX_NODES && after.nodes > before.nodes) return "nodes";
  if (after.depth > MAX_DEPTH && after.depth > before.depth) return "depth";
  if (after.bytes > MAX_BYTES && after.bytes > before.bytes) return "bytes";
  return null;
}

export function documentLimits(refused: (message: string) => void) {
  return Extension.create({
    name: "documentLimits",
    addProseMirrorPlugins() {
      return [
        new Plugin({
          filterTransaction: (tr) => {
            if (!tr.docChanged) return true;
            const limit = crossedLimit(measure(tr.before), measure(tr.doc));
            if (limit) refused(LIMIT_REFUSED[limit]);
            return limit === null;
          },
        }),
      ];
    },
  });
}
