// The island's drop controller: files dragged in from another program expand the island, a
// page dot held under the pointer switches the target page, and the files land where they are
// dropped. The desktop's drop target hands the page a ticket for the dropped paths
// ("pellora-file-drag"); the standard drag events cover the rest. One session at a time.
import type { JsonNode } from "../editor/json";

export type DropPhase = "idle" | "dragging" | "loading";

export interface DropStatus {
  phase: DropPhase;
  message: string;
  hoverPage: string | null;
}

export interface DropTarget {
  pageId: string;
  position: number | null;
}

export interface DropEditor {
  dropAnchor(x: number, y: number): number;
  clearDrop(): void;
  trackDrop(target: DropTarget): () => void;
  insertDropped(target: DropTarget, nodes: JsonNode[]): string[];
}

export interface DropHost {
  import(files: File[], alive: () => boolean, ticket?: string): Promise<JsonNode[]>;
  disabled(): boolean;
  snapshot(): { pageId: string; expanded: boolean };
  pages(): string[];
  switchTo(pageId: string): Promise<void>;
  expanded(flag: boolean): Promise<void>;
  end(): void;
  editor(): DropEditor | null;
  ready(): Promise<void>;
  change(status: DropStatus): void;
}

export const DRAG_HINT = "拖到正文放下 · 停留圆点切页";
export const SWITCHED = "已切换目标页 · 拖到正文放下";
export const RECEIVING = "正在接收文件…";
export const NOT_INSERTED = "未插入内容，请将本地文件拖到正文中";
export const INSERT_FAILED = "未插入内容：";
export const SWITCH_FAILED = "未能打开目标页，请重新拖入";
export const TARGET_GONE = "目标页已不可用，请重新拖入";
export const EXPAND_FAILED = "无法展开便笺：";
export const COLLAPSE_FAILED = "收起失败：";
export const INTERRUPTED = "拖入已中断，请重新拖入";
export const PAGE_GONE = "目标页已不可用";
export const PAGE_NOT_SWITCHED = "未能切换目标页";

// The host's page switch for a drop: a page no longer in the list, or a switch that did not
// happen, fails rather than reading as switched.
export async function switchForDrop(
  pages: readonly string[],
  pageId: string,
  switchTo: (pageId: string) => Promise<boolean>,
): Promise<void> {
  if (!pages.includes(pageId)) throw new Error(PAGE_GONE);
  if (!(await switchTo(pageId))) throw new Error(PAGE_NOT_SWITCHED);
}

// The editor's scroll area, where a drop lands in the text.
const EDITOR_AREA = ".note-editor-scroll";
const DWELL_MS = 450;
const LEAVE_MS = 120;

interface Session {
  id: number;
  before: { pageId: string; expanded: boolean };
  phase: "dragging" | "loading";
}

export interface NativeDrag {
  phase: "over" | "leave" | "drop";
  x: number;
  y: number;
  ticket: string;
}

function text(error: unknown): string {
  const message = error instanceof Error ? error.message : String(error);
  return message.replace(/^Error: /, "");
}

function carriesFiles(transfer: DataTransfer): boolean {
  return (
    [...transfer.items].some((item) => item.kind === "file") || transfer.types.includes("Files")
  );
}

export class DropController {
  private session: Session | null = null;
  private serial = 0;
  private internal = false;
  private cancelledDrag = false;
  private dwell: ReturnType<typeof setTimeout> | null = null;
  private leaveTimer: ReturnType<typeof setTimeout> | null = null;
  private hoverPage: string | null = null;
  private hoverSerial = 0;
  private motion: Promise<void> = Promise.resolve();
  private motionIntent = 0;
  private disposed = false;

  constructor(
    private readonly host: DropHost,
    private readonly root: Document = document,
  ) {}

  // Installs the listeners; the answer removes them and disposes the controller.
  install(target: Window = window): () => void {
    const capture = { capture: true };
    const over = (event: Event) => this.over(event as DragEvent);
    const listeners: [string, (event: Event) => void, AddEventListenerOptions | undefined][] = [
      ["dragenter", over, capture],
      ["dragover", over, capture],
      ["dragleave", (event) => this.leave(event as DragEvent), capture],
      ["drop", (event) => this.drop(event as DragEvent), capture],
      ["dragend", () => this.dragEnd(), capture],
      ["keydown", (event) => this.key(event as KeyboardEvent), capture],
      ["blur", () => this.blur(), capture],
      // After the page's own handlers, which may prevent the drag.
      ["dragstart", (event) => queueMicrotask(() => this.dragStart(event as DragEvent)), undefined],
      [
        "pellora-file-drag",
        (event) => this.nativeDrag((event as CustomEvent<NativeDrag>).detail),
        undefined,
      ],
    ];
    for (const [name, listener, options] of listeners)
      target.addEventListener(name, listener, options);
    const hidden = () => this.visibility();
    this.root.addEventListener("visibilitychange", hidden);
    return () => {
      for (const [name, listener, options] of listeners)
        target.removeEventListener(name, listener, options);
      this.root.removeEventListener("visibilitychange", hidden);
      this.dispose();
    };
  }

  dispose(): void {
    if (this.session) this.cancel("", false);
    this.disposed = true;
    this.stopTimers();
  }

  // Ends the session without collapsing; answers where it began (the island hides).
  interrupt(): { pageId: string; expanded: boolean } | null {
    const before = this.session?.before ?? null;
    if (this.session) this.cancel("", false);
    return before;
  }

  // Files still being dragged in are let go; an insertion under way runs to its end.
  cancelDragging(): void {
    if (this.session?.phase === "dragging") this.cancel();
  }

  get active(): boolean {
    return this.session !== null;
  }

  private show(message = "") {
    if (!this.session) this.motion = this.motion.then(() => this.host.end());
    this.host.change({
      phase: this.session?.phase ?? "idle",
      message,
      hoverPage: this.hoverPage,
    });
  }

  private move(flag: boolean): Promise<void> {
    const intent = ++this.motionIntent;
    const step = this.motion.then(async () => {
      if (intent === this.motionIntent) await this.host.expanded(flag);
    });
    this.motion = step.catch(() => {});
    return step;
  }

  private begin() {
    if (this.session) return;
    const id = ++this.serial;
    this.session = { id, before: this.host.snapshot(), phase: "dragging" };
    this.move(true).catch((error) => {
      if (this.session?.id === id) this.cancel(EXPAND_FAILED + text(error));
    });
    this.host.ready().catch(() => {});
    this.show(DRAG_HINT);
  }

  private over(event: DragEvent) {
    const transfer = event.dataTransfer;
    if (this.host.disabled() || this.internal || !transfer) return;
    event.preventDefault();
    event.stopPropagation();
    if (this.cancelledDrag || this.session?.phase === "loading" || !carriesFiles(transfer)) {
      transfer.dropEffect = "none";
      return;
    }
    transfer.dropEffect = "copy";
    this.overAt(event.clientX, event.clientY);
  }

  private overAt(x: number, y: number) {
    this.stopLeave();
    this.begin();
    const element = this.root.elementFromPoint(x, y);
    const dot = element?.closest?.("[data-drop-page]");
    this.hover(dot?.getAttribute("data-drop-page") ?? null);
    const editor = this.host.editor();
    if (element?.closest?.(EDITOR_AREA) && editor) editor.dropAnchor(x, y);
    else editor?.clearDrop();
  }

  private hover(pageId: string | null) {
    if (pageId === this.hoverPage) return;
    this.stopDwell();
    this.hoverPage = pageId;
    const serial = ++this.hoverSerial;
    const session = this.session;
    if (pageId && session && pageId !== this.host.snapshot().pageId) {
      this.dwell = setTimeout(() => {
        this.dwell = null;
        if (this.session !== session || session.phase !== "dragging") return;
        if (serial !== this.hoverSerial) return;
        this.host.editor()?.clearDrop();
        this.host.switchTo(pageId).then(
          () => {
            if (this.session === session) this.show(SWITCHED);
          },
          () => {
            if (this.session === session) this.cancel(SWITCH_FAILED);
          },
        );
      }, DWELL_MS);
    }
    this.show(DRAG_HINT);
  }

  private leave(event: DragEvent) {
    const to = event.relatedTarget as Node | null;
    if (to && this.root.contains(to)) return;
    if (this.cancelledDrag) setTimeout(() => (this.cancelledDrag = false), LEAVE_MS);
    this.leaveSession();
  }

  private leaveSession() {
    const session = this.session;
    if (!session || session.phase !== "dragging") return;
    this.stopDwell();
    this.hoverPage = null;
    this.host.editor()?.clearDrop();
    this.stopLeave();
    this.leaveTimer = setTimeout(() => {
      this.leaveTimer = null;
      if (this.session === session && session.phase === "dragging") this.cancel();
    }, LEAVE_MS);
  }

  private drop(event: DragEvent) {
    if (this.internal || !event.dataTransfer) return;
    event.preventDefault();
    event.stopPropagation();
    const files = [...event.dataTransfer.files];
    this.dropAt(event.clientX, event.clientY, files);
  }

  nativeDrag(detail: NativeDrag) {
    if (detail.phase === "leave") return this.leaveSession();
    if (this.host.disabled() || this.session?.phase === "loading") return;
    if (detail.phase === "over") {
      if (!this.cancelledDrag) this.overAt(detail.x, detail.y);
      return;
    }
    if (detail.ticket) this.dropAt(detail.x, detail.y, [], detail.ticket);
  }

  private accepts(element: Element | null): boolean {
    if (!element) return false;
    if (element.closest(EDITOR_AREA) || element.closest(".compact")) return true;
    if (!this.host.editor() && element.closest(".note")) return true;
    return this.session?.before.expanded === false && element.closest(".drag-handle") !== null;
  }

  private dropAt(x: number, y: number, files: File[], ticket?: string) {
    if (this.cancelledDrag) {
      this.cancelledDrag = false;
      return;
    }
    if (this.host.disabled() || this.session?.phase === "loading") return;
    const element = this.root.elementFromPoint(x, y);
    if (!this.accepts(element) || (files.length === 0 && !ticket)) {
      this.begin();
      this.cancel(NOT_INSERTED);
      return;
    }
    this.begin();
    const session = this.session!;
    this.stopTimers();
    session.phase = "loading";
    const editor = this.host.editor();
    const target: DropTarget = editor
      ? { pageId: this.host.snapshot().pageId, position: editor.dropAnchor(x, y) }
      : { pageId: this.host.snapshot().pageId, position: null };
    const release = editor?.trackDrop(target) ?? (() => {});
    this.show(RECEIVING);
    void this.receive(session, target, files, ticket).finally(release);
  }

  private async receive(session: Session, target: DropTarget, files: File[], ticket?: string) {
    const alive = () => !this.disposed && this.session === session;
    try {
      const nodes = await this.host.import(files, alive, ticket);
      await this.host.ready();
      if (!alive()) return;
      if (!this.host.pages().includes(target.pageId)) throw new Error(TARGET_GONE);
      const editor = this.host.editor();
      if (!editor) throw new Error(TARGET_GONE);
      editor.insertDropped(target, nodes);
      editor.clearDrop();
      this.session = null;
      this.hoverPage = null;
      this.show();
    } catch (error) {
      if (alive()) this.cancel(INSERT_FAILED + text(error), false);
    }
  }

  private cancel(message = "", collapse = true) {
    const session = this.session;
    this.stopTimers();
    this.hoverPage = null;
    this.host.editor()?.clearDrop();
    this.session = null;
    if (session) {
      const { pageId, expanded } = session.before;
      if (pageId !== this.host.snapshot().pageId && this.host.pages().includes(pageId)) {
        this.host.switchTo(pageId).catch(() => {});
      }
      if (collapse && !expanded) {
        this.move(false).catch((error) => this.show(COLLAPSE_FAILED + text(error)));
      }
    }
    this.show(message);
  }

  private key(event: KeyboardEvent) {
    if (event.key !== "Escape" || event.isComposing || !this.session) return;
    event.preventDefault();
    event.stopPropagation();
    if (this.session.phase === "dragging") this.cancelledDrag = true;
    this.cancel();
  }

  private dragStart(event: DragEvent) {
    this.cancelledDrag = false;
    this.internal = !event.defaultPrevented;
  }

  private dragEnd() {
    this.internal = false;
    this.cancelledDrag = false;
    if (this.session?.phase === "dragging") this.cancel();
  }

  private blur() {
    if (this.session?.phase === "dragging") this.cancel();
  }

  private visibility() {
    if (this.root.visibilityState === "hidden" && this.session) this.cancel(INTERRUPTED, false);
  }

  private stopDwell() {
    if (this.dwell) clearTimeout(this.dwell);
    this.dwell = null;
  }

  private stopLeave() {
    if (this.leaveTimer) clearTimeout(this.leaveTimer);
    this.leaveTimer = null;
  }

  private stopTimers() {
    this.stopDwell();
    this.stopLeave();
  }
}
