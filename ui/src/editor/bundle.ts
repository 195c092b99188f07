// The code that needs the note schema, as one chunk: the island's editor, the settings window's
// reader and the collected note's document. The page then reads the editor and its libraries in
// one request, not one for the component and a second round for what it imports.
export { default as Editor } from "./Editor.svelte";
export { default as ReadOnlyEditor } from "./ReadOnlyEditor.svelte";
export { collectionDocument } from "./collect";
