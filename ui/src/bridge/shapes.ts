// The host's answers as the pages declare them: a plain description of the result type of each
// command in `commands.ts` (read by `shapes-read.ts`), and the check of an answer against it.
// The page tests' fake host and the end-to-end check of the real host share both, so neither a
// fake nor the host can answer what the declared types don't allow. Extra keys are allowed, as
// the type system allows them.
export type Shape =
  | { kind: "string" | "number" | "boolean" | "null" | "bytes" | "unknown" }
  | { kind: "literal"; value: string | number | boolean }
  | { kind: "array"; of: Shape }
  | { kind: "tuple"; items: Shape[] }
  | { kind: "object"; fields: Record<string, Field>; rest: Shape | null }
  | { kind: "union"; of: Shape[] }
  | { kind: "ref"; name: string };

export interface Field {
  shape: Shape;
  optional: boolean;
}

export interface Shapes {
  // Command name → its result.
  results: Record<string, Shape>;
  // Named record types, for results that refer to themselves (a document's nodes).
  named: Record<string, Shape>;
}

const typeOf = (value: unknown) =>
  value === null ? "null" : Array.isArray(value) ? "array" : typeof value;

function sameKind(value: unknown, shape: Shape, shapes: Shapes): boolean {
  switch (shape.kind) {
    case "ref":
      return sameKind(value, shapes.named[shape.name]!, shapes);
    case "union":
      return shape.of.some((variant) => sameKind(value, variant, shapes));
    case "literal":
      return typeof value === typeof shape.value;
    case "tuple":
      return Array.isArray(value);
    case "bytes":
      return value instanceof ArrayBuffer;
    case "object":
      return typeOf(value) === "object";
    default:
      return typeOf(value) === shape.kind;
  }
}

// The first way in which `value` differs from `shape`, as "path: what", or null when it fits.
export function mismatch(value: unknown, shape: Shape, shapes: Shapes, path = ""): string | null {
  const at = path || "the answer";
  switch (shape.kind) {
    case "unknown":
      return null;
    case "string":
    case "number":
    case "boolean":
      return typeof value === shape.kind ? null : `${at}: ${typeOf(value)}, not ${shape.kind}`;
    case "null":
      return value === null ? null : `${at}: ${typeOf(value)}, not null`;
    case "bytes":
      return value instanceof ArrayBuffer ? null : `${at}: ${typeOf(value)}, not bytes`;
    case "literal":
      return value === shape.value
        ? null
        : `${at}: ${JSON.stringify(value)}, not ${JSON.stringify(shape.value)}`;
    case "ref":
      return mismatch(value, shapes.named[shape.name]!, shapes, path);
    case "union": {
      const misses = shape.of.map((variant) => mismatch(value, variant, shapes, path));
      if (misses.includes(null)) return null;
      // The variant of the value's own kind tells the most.
      const near = shape.of.findIndex((variant) => sameKind(value, variant, shapes));
      return misses[near] ?? misses[0] ?? `${at}: never`;
    }
    case "array":
    case "tuple": {
      if (!Array.isArray(value)) return `${at}: ${typeOf(value)}, not an array`;
      if (shape.kind === "tuple" && value.length !== shape.items.length) {
        return `${at}: ${value.length} items, not ${shape.items.length}`;
      }
      for (const [i, item] of value.entries()) {
        const of = shape.kind === "array" ? shape.of : shape.items[i]!;
        const miss = mismatch(item, of, shapes, `${path}[${i}]`);
        if (miss) return miss;
      }
      return null;
    }
    case "object": {
      if (typeOf(value) !== "object") return `${at}: ${typeOf(value)}, not a record`;
      const record = value as Record<string, unknown>;
      for (const [key, field] of Object.entries(shape.fields)) {
        const inner = path ? `${path}.${key}` : key;
        if (!(key in record)) {
          if (!field.optional) return `${inner}: missing`;
          continue;
        }
        const miss = mismatch(record[key], field.shape, shapes, inner);
        if (miss) return miss;
      }
      if (!shape.rest) return null;
      for (const [key, item] of Object.entries(record)) {
        if (key in shape.fields) continue;
        const miss = mismatch(item, shape.rest, shapes, path ? `${path}.${key}` : key);
        if (miss) return miss;
      }
      return null;
    }
  }
}

// An answer that differs from the declared result fails with the command's name.
export function checkAnswer(command: string, value: unknown, shapes: Shapes): void {
  const shape = shapes.results[command];
  if (!shape) throw new Error(`${command}: no declared result`);
  const miss = mismatch(value, shape, shapes);
  if (miss) throw new Error(`${command} answered what its declared result refuses: ${miss}`);
}
