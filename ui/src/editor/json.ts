// The document JSON as the editor and the host exchange it (the stored format).
export interface JsonMark {
  type: string;
  attrs?: Record<string, unknown>;
  [key: string]: unknown;
}

export interface JsonNode {
  type: string;
  attrs?: Record<string, unknown>;
  content?: JsonNode[];
  marks?: JsonMark[];
  text?: string;
}

export function copyJson<T>(value: T): T {
  return structuredClone(value);
}

// Depth first in document order, parents before children.
export function walkJson(node: JsonNode, visit: (node: JsonNode) => void): void {
  visit(node);
  for (const child of node.content ?? []) walkJson(child, visit);
}
