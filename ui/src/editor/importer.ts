// One import into the page at a time: images from the picker, files from the host's chooser,
// inserted at a target that follows every edit until the import ends. Cancelling drops the
// result. `onchange` tells the component to redraw its status line.
import type { JsonNode } from "./json";
import { fileModule, importImages, isImporting, IMPORT_BUSY } from "./files";
import type { InsertTarget } from "./pages";

export const IMPORT_FAILED = "未插入内容：";
export const IMAGE_ACCEPT = "image/png,image/jpeg,image/bmp,image/webp";
export const NOTHING_PASTED = "剪贴板里没有可插入的图片或文件";

export class PageImporter {
  running: { alive: boolean } | null = null;
  pickerOpen = false;
  status = "";

  constructor(
    private readonly insert: (target: InsertTarget, nodes: JsonNode[]) => void,
    private readonly track: (target: InsertTarget) => () => void,
    private readonly onchange: () => void,
  ) {}

  run(kind: "image" | "file", target: InsertTarget, input: HTMLInputElement) {
    return this.start(target, (run) =>
      kind === "image" ? this.pick(input, run) : fileModule.chooseFiles(),
    );
  }

  // A paste that carries files: the pasteboard's files from the host first, else the pasted
  // image files themselves. A paste that turns out to hold neither says so.
  paste(files: File[], target: InsertTarget) {
    return this.start(target, async (run) => {
      const fromHost = await fileModule.pasteFiles();
      if (fromHost || !run.alive) return fromHost;
      if (files.length === 0) throw new Error(NOTHING_PASTED);
      return fileModule.importFiles(files, () => run.alive);
    });
  }

  private async start(
    target: InsertTarget,
    source: (run: { alive: boolean }) => Promise<JsonNode[] | null>,
  ) {
    if (this.running || isImporting()) return this.say(IMPORT_BUSY);
    const run = { alive: true };
    this.running = run;
    this.say("");
    const untrack = this.track(target);
    try {
      const nodes = await source(run);
      if (run.alive && nodes && nodes.length > 0) this.insert(target, nodes);
    } catch (error) {
      if (run.alive) this.status = IMPORT_FAILED + (error instanceof Error ? error.message : error);
    } finally {
      untrack();
      if (this.running === run) this.running = null;
      this.onchange();
    }
  }

  cancel(): void {
    if (this.running) this.running.alive = false;
    this.running = null;
    this.say("");
  }

  say(text: string): void {
    this.status = text;
    this.onchange();
  }

  private pick(input: HTMLInputElement, run: { alive: boolean }): Promise<JsonNode[] | null> {
    this.pickerOpen = true;
    return new Promise((resolve, reject) => {
      const chosen = () => {
        this.pickerOpen = false;
        const files = [...(input.files ?? [])];
        input.value = "";
        if (files.length === 0) return resolve(null);
        importImages(files, () => run.alive).then(resolve, reject);
      };
      const cancelled = () => {
        this.pickerOpen = false;
        resolve(null);
      };
      input.addEventListener("change", chosen, { once: true });
      input.addEventListener("cancel", cancelled, { once: true });
      input.click();
    });
  }
}
