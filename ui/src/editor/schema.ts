// The note schema outside an editor, for code that parses or checks documents without one.
import { getSchema } from "@tiptap/core";
import type { Schema } from "@tiptap/pm/model";
import { editorExtensions } from "./extensions";
import { BlockIdentity } from "./identity";

let schema: Schema | null = null;

export function noteSchema(): Schema {
  schema ??= getSchema([...editorExtensions(), BlockIdentity]);
  return schema;
}
