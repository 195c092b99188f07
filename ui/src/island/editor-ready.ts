// Waiting for the editor: its module is loaded, then its readiness polled every 20 ms; the
// whole wait is bounded by 10 s. Used by work that needs a mounted editor (agents, drops).
import type { EditorApi } from "../editor/api";

export const EDITOR_TIMEOUT = "编辑器加载超时，请重新拖入";
export const EDITOR_WAIT_MS = 10_000;
const POLL_MS = 20;

export async function editorReady(
  load: () => Promise<void>,
  current: () => EditorApi | null,
  waitMs = EDITOR_WAIT_MS,
): Promise<EditorApi> {
  const deadline = Date.now() + waitMs;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const timeout = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error(EDITOR_TIMEOUT)), waitMs);
  });
  try {
    await Promise.race([load(), timeout]);
  } finally {
    clearTimeout(timer);
  }
  for (;;) {
    const editor = current();
    if (editor) return editor;
    if (Date.now() >= deadline) throw new Error(EDITOR_TIMEOUT);
    await new Promise((resolve) => setTimeout(resolve, POLL_MS));
  }
}
