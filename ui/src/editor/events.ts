// The page-level events the editor answers: the node views' messages, window blur (the page's
// own and the shell's), and the test drivers' handle on the editor in an automation run.
import type { Editor } from "@tiptap/core";
import { invoke, listen } from "../bridge/invoke";
import { FILE_MESSAGE, FILE_OPERATION } from "./nodes/file-card";
import { IMAGE_PREVIEW_MESSAGE } from "./nodes/image-view";
import { OPEN_NOTE_LINK } from "./nodes/note-link";

export interface EditorEvents {
  message(text: string): void;
  fileOperation(running: boolean): void;
  openNote(pageId: string): void;
  blur(): void;
}

// Answers the function that removes every listener it added.
export function wireEditorEvents(host: HTMLElement, on: EditorEvents): () => void {
  const detail = (event: Event) => (event as CustomEvent).detail as unknown;
  const say = (event: Event) => on.message(String(detail(event) ?? ""));
  const operation = (event: Event) => on.fileOperation(!!detail(event));
  const open = (event: Event) => on.openNote(String(detail(event) ?? ""));
  const blur = () => on.blur();
  host.addEventListener(FILE_MESSAGE, say);
  host.addEventListener(IMAGE_PREVIEW_MESSAGE, say);
  host.addEventListener(FILE_OPERATION, operation);
  host.addEventListener(OPEN_NOTE_LINK, open);
  window.addEventListener("blur", blur);
  const unlisten = listen("window-blur", blur);
  return () => {
    host.removeEventListener(FILE_MESSAGE, say);
    host.removeEventListener(IMAGE_PREVIEW_MESSAGE, say);
    host.removeEventListener(FILE_OPERATION, operation);
    host.removeEventListener(OPEN_NOTE_LINK, open);
    window.removeEventListener("blur", blur);
    unlisten();
  };
}

type Exposed = Window & { __PELLORA_EDITOR__?: Editor };

// In an automation run the editor is the window global `__PELLORA_EDITOR__` until teardown.
export function exposeForAutomation(editor: Editor): () => void {
  let exposed = false;
  let released = false;
  invoke("session_info").then(
    (info) => {
      if (!info.automation || released) return;
      (window as Exposed).__PELLORA_EDITOR__ = editor;
      exposed = true;
    },
    () => {},
  );
  return () => {
    released = true;
    if (exposed) delete (window as Exposed).__PELLORA_EDITOR__;
  };
}
