// Block identities: random version-4 UUIDs, and the stored rule that every id must meet.
const STORED_ID = /^[A-Za-z0-9-]{1,64}$/;
const CONTENT_ID = /^[0-9a-f]{64}$/;

export function newId(): string {
  return crypto.randomUUID();
}

// 1 to 64 ASCII letters, digits or hyphens: block ids, page ids and link targets.
export function isStoredId(value: unknown): value is string {
  return typeof value === "string" && STORED_ID.test(value);
}

// Exactly 64 lower-case hexadecimal digits: image asset ids and file reference ids.
export function isContentId(value: unknown): value is string {
  return typeof value === "string" && CONTENT_ID.test(value);
}
