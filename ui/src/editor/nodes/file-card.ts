// The file card's view: name and type line from the file module's cache, refreshed from the
// host (only the newest answer counts); pointer and keys select, open, copy, drag, relink and
// remove. One file operation runs per web view at a time.
import type { Node as PmNode } from "@tiptap/pm/model";
import type { EditorView, NodeView } from "@tiptap/pm/view";
import { isPrimaryShortcut } from "../../shared/keyboard";
import { iconElement } from "../../shared/icons";
import { selectedFiles, selectFiles } from "../file-selection";
import { fileModule, revealLabel, type FileActionName } from "../files";
import { openFileMenu, type MenuItem } from "./file-menu";

export const FILE_MESSAGE = "file-message";
export const FILE_OPERATION = "file-operation";
const DRAG_PX = 6;
let operationRunning = false;

export function fileTypeLine(name: string, available: boolean): string {
  if (!available) return "文件不可用";
  const dot = name.lastIndexOf(".");
  return dot > 0 ? `${name.slice(dot + 1).toUpperCase()} 文件` : "本地文件";
}

export class FileCardView implements NodeView {
  dom = document.createElement("div");
  private serial = 0;
  private closeMenu: (() => void) | null = null;
  private readonly base = document.createElement("span");
  private readonly extension = document.createElement("span");
  private readonly typeLine = document.createElement("span");
  private readonly more = document.createElement("button");

  constructor(
    private node: PmNode,
    private readonly view: EditorView,
    private readonly getPos: () => number | undefined,
  ) {
    const card = this.dom;
    card.className = "file-card";
    card.contentEditable = "false";
    card.tabIndex = 0;
    card.setAttribute("role", "group");
    const name = document.createElement("span");
    name.className = "file-card-name";
    name.append(this.base, this.extension);
    this.typeLine.className = "file-card-type";
    const text = document.createElement("span");
    text.className = "file-card-text";
    text.append(name, this.typeLine);
    this.more.type = "button";
    this.more.className = "file-card-more";
    this.more.setAttribute("aria-label", "文件操作");
    this.more.textContent = "⋯";
    card.append(iconElement("file", 20), text, this.more);
    this.more.addEventListener("click", () => this.menu(null));
    card.addEventListener("pointerdown", (event) => this.press(event));
    card.addEventListener("dblclick", () => void this.run("open"));
    card.addEventListener("focus", () => void this.refresh());
    card.addEventListener("keydown", (event) => this.key(event));
    card.addEventListener("contextmenu", (event) => {
      event.preventDefault();
      this.menu({ x: event.clientX, y: event.clientY });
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
      const file = { refId: this.refId, name: known?.name ?? "文件", path: known?.path ?? "" };
      if (serial === this.serial)
        fileModule.remember({ nodes: [], files: [{ ...file, available: false }] });
    }
    if (serial === this.serial) this.show();
  }

  private say(name: string, detail: unknown): void {
    this.dom.dispatchEvent(new CustomEvent(name, { bubbles: true, detail }));
  }

  // Copy and drag act on every selected card when this one is selected.
  private targets(action: FileActionName): string[] {
    const selected = selectedFiles(this.view.state);
    const many = (action === "copy" || action === "drag") && selected.has(this.refId);
    return many ? [...selected] : [this.refId];
  }

  private async run(action: FileActionName): Promise<void> {
    if (operationRunning || this.getPos() === undefined) return;
    operationRunning = true;
    this.say(FILE_OPERATION, true);
    try {
      this.say(FILE_MESSAGE, await fileModule.fileAction(this.targets(action), action));
    } catch (error) {
      this.say(FILE_MESSAGE, error instanceof Error ? error.message : String(error));
    } finally {
      operationRunning = false;
      this.say(FILE_OPERATION, false);
      void this.refresh();
    }
  }

  private remove(): void {
    const selected = selectedFiles(this.view.state);
    const refs = selected.has(this.refId) ? selected : new Set([this.refId]);
    const ranges: [number, number][] = [];
    this.view.state.doc.descendants((node, pos) => {
      if (node.type.name === "file" && refs.has(String(node.attrs["refId"]))) {
        ranges.push([pos, pos + node.nodeSize]);
      }
    });
    const tr = this.view.state.tr;
    for (const [from, to] of ranges.reverse()) tr.delete(from, to);
    this.view.dispatch(selectFiles(tr, []));
    this.view.focus();
  }

  private async relink(): Promise<void> {
    const pos = this.getPos();
    const state = this.view.state;
    const before = { doc: state.doc, blockId: this.node.attrs["blockId"], ref: this.refId };
    try {
      const nodes = await fileModule.chooseFiles(true);
      const now = this.getPos();
      const current = now === undefined ? null : this.view.state.doc.nodeAt(now);
      const moved =
        !nodes ||
        now !== pos ||
        current?.attrs["blockId"] !== before.blockId ||
        this.refId !== before.ref;
      if (moved || !current || now === undefined) return;
      const chosen = nodes.find((node) => node.type === "file")?.attrs?.["refId"];
      if (typeof chosen !== "string") throw new Error("未能关联文件");
      let taken = false;
      this.view.state.doc.descendants((node, at) => {
        if (at !== now && node.type.name === "file" && node.attrs["refId"] === chosen) taken = true;
      });
      if (taken) throw new Error("本页已有该文件，请选择其他文件");
      this.view.dispatch(this.view.state.tr.setNodeAttribute(now, "refId", chosen));
    } catch (error) {
      this.say(FILE_MESSAGE, "重新关联失败：" + (error instanceof Error ? error.message : error));
    }
  }

  private menu(at: { x: number; y: number } | null): void {
    this.closeMenu?.();
    void this.refresh();
    const items: MenuItem[] = [
      { label: "打开", run: () => void this.run("open") },
      { label: revealLabel, run: () => void this.run("reveal") },
      { label: "复制文件", run: () => void this.run("copy") },
    ];
    if (this.view.editable) {
      items.push({ label: "重新关联", run: () => void this.relink() });
      items.push({ label: "移除", run: () => this.remove() });
    }
    this.closeMenu = openFileMenu(this.dom, items, at);
  }

  private press(event: PointerEvent): void {
    if (event.button !== 0 || this.more.contains(event.target as Node)) return;
    event.preventDefault();
    this.dom.focus();
    const selected = selectedFiles(this.view.state);
    let next: Set<string>;
    if (isPrimaryShortcut(event)) {
      next = new Set(selected);
      if (!next.delete(this.refId)) next.add(this.refId);
    } else {
      next = selected.has(this.refId) ? new Set(selected) : new Set([this.refId]);
    }
    this.view.dispatch(selectFiles(this.view.state.tr, next));
    const start = { x: event.clientX, y: event.clientY };
    const move = (e: PointerEvent) => {
      if (Math.hypot(e.clientX - start.x, e.clientY - start.y) < DRAG_PX) return;
      up();
      void this.run("drag");
    };
    const up = () => {
      window.removeEventListener("pointermove", move);
      window.removeEventListener("pointerup", up);
    };
    window.addEventListener("pointermove", move);
    window.addEventListener("pointerup", up);
  }

  private key(event: KeyboardEvent): void {
    const selected = selectedFiles(this.view.state);
    if (event.key === "Enter") void this.run("open");
    else if (event.key === "Escape") {
      if (selected.size > 0) this.view.dispatch(selectFiles(this.view.state.tr, []));
      else this.view.focus();
    } else if (isPrimaryShortcut(event) && event.key.toLowerCase() === "c") void this.run("copy");
    else if ((event.key === "Delete" || event.key === "Backspace") && this.view.editable) {
      this.remove();
    } else if (event.key === "ContextMenu" || (event.shiftKey && event.key === "F10")) {
      this.menu(null);
    } else return;
    event.preventDefault();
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

  destroy(): void {
    this.serial++;
    this.closeMenu?.();
  }
}
