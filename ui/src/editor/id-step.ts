// One step that sets the block ids of many nodes at once. Block identity renews every missing
// or repeated id after a change; as one attribute step for each node, a pasted log of 10,000
// lines cost 10,000 document copies here and again in every plugin that replays the steps.
// Like an attribute step it moves no position, so selections and history pass it unchanged.
import { Fragment, type Node, type Schema } from "@tiptap/pm/model";
import { Step, StepMap, StepResult, type Mappable } from "@tiptap/pm/transform";

// A node's position and the id it takes; the list is in ascending position order.
export type IdChange = readonly [pos: number, id: string | null];

const ATTR = "blockId";

export class BlockIdStep extends Step {
  constructor(readonly changes: readonly IdChange[]) {
    super();
  }

  override apply(doc: Node): StepResult {
    const rebuilt = withIds(doc, 0, this.changes, 0, this.changes.length);
    return rebuilt ? StepResult.ok(rebuilt) : StepResult.fail("No block at a block id's position");
  }

  override getMap(): StepMap {
    return StepMap.empty;
  }

  override invert(doc: Node): Step {
    const before: IdChange[] = [];
    let next = 0;
    doc.descendants((node, pos) => {
      if (next >= this.changes.length) return false;
      if (pos === this.changes[next]![0]) {
        before.push([pos, (node.attrs[ATTR] as string | null) ?? null]);
        next += 1;
      }
      return true;
    });
    return new BlockIdStep(before);
  }

  override map(mapping: Mappable): Step | null {
    const mapped: IdChange[] = [];
    for (const [pos, id] of this.changes) {
      const result = mapping.mapResult(pos, 1);
      if (result.deletedAfter) continue;
      if (mapped.length > 0 && mapped[mapped.length - 1]![0] >= result.pos) continue;
      mapped.push([result.pos, id]);
    }
    return mapped.length > 0 ? new BlockIdStep(mapped) : null;
  }

  override toJSON() {
    return { stepType: "blockIds", changes: this.changes.map(([pos, id]) => [pos, id]) };
  }

  static override fromJSON(_schema: Schema, json: { changes?: unknown }): BlockIdStep {
    const changes = json.changes;
    const valid = (c: unknown): c is IdChange =>
      Array.isArray(c) &&
      c.length === 2 &&
      Number.isInteger(c[0]) &&
      (typeof c[1] === "string" || c[1] === null);
    if (!Array.isArray(changes) || !changes.every(valid)) {
      throw new RangeError("Invalid input for BlockIdStep.fromJSON");
    }
    return new BlockIdStep(changes);
  }
}

Step.jsonID("blockIds", BlockIdStep);

// `node` rebuilt with the changes [from, to), whose positions lie in its content, which starts
// at `start`; null when one of them names no node that carries a block id. Untouched children
// are shared, so the work is in the changed nodes and their ancestors.
function withIds(
  node: Node,
  start: number,
  changes: readonly IdChange[],
  from: number,
  to: number,
): Node | null {
  const children: Node[] = [];
  let next = from;
  let failed = false;
  node.content.forEach((child, offset) => {
    const pos = start + offset;
    const end = pos + child.nodeSize;
    if (failed || next >= to || changes[next]![0] >= end) {
      children.push(child);
      return;
    }
    let attrs = child.attrs;
    if (changes[next]![0] === pos) {
      if (!carriesId(child)) failed = true;
      attrs = { ...child.attrs, [ATTR]: changes[next]![1] };
      next += 1;
    }
    let inner = next;
    while (inner < to && changes[inner]![0] < end) inner += 1;
    const content = next < inner ? withIds(child, pos + 1, changes, next, inner) : child;
    next = inner;
    if (failed || content === null) failed = true;
    else children.push(child.type.create(attrs, content.content, child.marks));
  });
  if (failed || next < to) return null;
  return node.copy(Fragment.fromArray(children));
}

// Every attribute a node type declares is present on its nodes, null when unset.
const carriesId = (node: Node) => ATTR in node.attrs;
