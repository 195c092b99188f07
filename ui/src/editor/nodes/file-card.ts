// The file card's view: name and type line from the file module's cache, refreshed from the
// host; double click or Enter opens the file. Only the newest information answer counts.
import type { Node as PmNode } from "@tiptap/pm/model";
import type { NodeView } from "@tiptap/pm/view";
import { iconElement } from "../../shared/icons";
import { fileModule, type FileActionName } from "../files";

export const FILE_MESSAGE = "file-message";
export const FILE_OPERATION = "file-operation";
let operationRunning = false;

export function fileTypeLine(name: string, available: boolean): string {
  if (!available) return "文件不可用";
  const dot = name.lastIndexOf(".");
  return dot > 0 ? `${name.slice(dot + 1).toUpperCase()} 文件` : "本地文件";
}

export class FileCardView implements NodeView {
  dom: HTMLDivElement;
  private node: PmNode;
  private serial = 0;
  private readonly base = document.createElement("span");
  private readonly extension = document.createElement("span");
  private readonly typeLine = document.createElement("span");

  constructor(
    node: PmNode,
    private readonly getPos: () => number | undefined,
  ) {
    this.node = node;
    this.dom = document.createElement("div");
    this.dom.className = "file-card";
    this.dom.contentEditable = "false";
    this.dom.tabIndex = 0;
    this.dom.setAttribute("role", "group");
    const name = document.createElement("span");
    name.className = "file-card-name";
    name.append(this.base, this.extension);
    this.typeLine.className = "file-card-type";
    const text = document.createElement("span");
    text.className = "file-card-text";
    text.append(name, this.typeLine);
    const more = document.createElement("button");
    more.type = "button";
    more.className = "file-card-more";
    more.setAttribute("aria-label", "文件操作");
    more.textContent = "⋯";
    this.dom.append(iconElement("file", 20), text, more);
    this.dom.addEventListener("dblclick", () => void this.run("open"));
    this.dom.addEventListener("focus", () => void this.refresh());
    this.dom.addEventListener("keydown", (event) => {
      if (event.key === "Enter") void this.run("open");
    });
    this.show();
    void this.refresh();
  }

  private get refId(): string {
    return String(this.node.attrs["refId"] ?? "");
  }

  private show(): void {
    const ref = fileModule.knownFile(this.refId);
    const name = ref?.name ?? "";
    const dot = name.lastIndexOf(".");
    this.base.textContent = name ? (dot > 0 ? name.slice(0, dot) : name) : "正在读取文件…";
    this.extension.textContent = name && dot > 0 ? name.slice(dot) : "";
    this.typeLine.textContent = ref ? fileTypeLine(name, ref.available) : "";
    this.dom.dataset["fileRef"] = this.refId;
    this.dom.dataset["unavailable"] = String(ref ? !ref.available : false);
    this.dom.title = ref?.path ?? "";
    this.dom.setAttribute("aria-label", [name, this.typeLine.textContent].join("，"));
  }

  private async refresh(): Promise<void> {
    const serial = ++this.serial;
    try {
      await fileModule.fileInfo(this.refId);
    } catch {
      const known = fileModule.knownFile(this.refId);
      const name = known?.name ?? "文件";
      fileModule.remember({
        nodes: [],
        files: [{ refId: this.refId, name, path: known?.path ?? "", available: false }],
      });
    }
    if (serial === this.serial) this.show();
  }

  private async run(action: FileActionName): Promise<void> {
    if (operationRunning || this.getPos() === undefined) return;
    operationRunning = true;
    const say = (name: string, detail: unknown) =>
      this.dom.dispatchEvent(new CustomEvent(name, { bubbles: true, detail }));
    say(FILE_OPERATION, true);
    try {
      say(FILE_MESSAGE, await fileModule.fileAction([this.refId], action));
    } catch (error) {
      say(FILE_MESSAGE, error instanceof Error ? error.message : String(error));
    } finally {
      operationRunning = false;
      say(FILE_OPERATION, false);
      void this.refresh();
    }
  }

  update(node: PmNode): boolean {
    if (node.type !== this.node.type) return false;
    const changed = node.attrs["refId"] !== this.node.attrs["refId"];
    this.node = node;
    if (changed) void this.refresh();
    this.show();
    return true;
  }

  stopEvent(event: Event): boolean {
    return !(event.type === "keydown" && !event.defaultPrevented);
  }

  ignoreMutation(): boolean {
    return true;
  }
}
