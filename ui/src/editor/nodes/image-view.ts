// The image's view: a stored image shows a rendition from the host, loaded only near the visible
// area and never downgraded; the corner handle resizes with the proportions kept, and a
// committed size always fits the host's limits. A click opens the preview.
import type { Node as PmNode } from "@tiptap/pm/model";
import type { EditorView, NodeView } from "@tiptap/pm/view";
import { trackedInvoke } from "../../bridge/invoke";
import { isContentId } from "../ids";
import { FILE_MESSAGE, FILE_OPERATION } from "./file-card";
import { committedResize, MIN_RESIZE_HEIGHT, MIN_RESIZE_WIDTH, renditionTier } from "../image-size";

export const IMAGE_PREVIEW_MESSAGE = "image-preview-message";
const UNREADABLE = "图片无法读取，请检查本地数据后重新打开页面";
const PREVIEW_FAILED = "无法打开图片预览，请重试";
const NEAR_PX = 160;
const CLICK_SLOP_PX = 4;
const SETTLE_MS = 120;
let resizes = 0;
let dragging = false;
// Bumped by a page switch: preview answers asked for before it say nothing.
let previewEpoch = 0;

export function stalePreviews(): void {
  previewEpoch++;
}

export function imageResizing(): boolean {
  return resizes > 0;
}

export class ImageView implements NodeView {
  dom = document.createElement("div");
  private readonly img = document.createElement("img");
  private readonly handle = document.createElement("span");
  private shownTier = 0;
  private pendingTier = 0;
  private request = 0;
  private previewRequest = 0;
  private settle: ReturnType<typeof setTimeout> | null = null;
  private sized: ResizeObserver | null = null;
  private ratio: MediaQueryList | null = null;
  private readonly resettle = () => this.scheduleTier();
  private url: string | null = null;
  private observer: IntersectionObserver | null = null;
  private near = typeof IntersectionObserver === "undefined";
  private pressedAt: { x: number; y: number } | null = null;

  constructor(
    private node: PmNode,
    private readonly view: EditorView,
    private readonly getPos: () => number | undefined,
  ) {
    this.dom.className = "note-image";
    this.img.draggable = true;
    this.handle.className = "note-image-handle";
    this.handle.setAttribute("aria-hidden", "true");
    this.dom.append(this.img, this.handle);
    this.handle.addEventListener("pointerdown", (event) => this.startResize(event));
    this.img.addEventListener("pointerdown", (event) => {
      this.pressedAt = { x: event.clientX, y: event.clientY };
    });
    this.img.addEventListener("click", (event) => this.click(event));
    this.dom.addEventListener("dragstart", (event) => this.dragOut(event));
    this.img.addEventListener("keydown", (event) => {
      if (event.key === "Enter" || event.key === " ") void this.preview();
    });
    this.render();
    // The view's element joins the page after its node views are made.
    if (!this.near) queueMicrotask(() => this.watchNearness());
    if (typeof ResizeObserver !== "undefined") {
      this.sized = new ResizeObserver(this.resettle);
      this.sized.observe(this.img);
    }
    window.addEventListener("resize", this.resettle);
    this.watchRatio();
  }

  // A new size, window size or pixel ratio asks for its tier once the changes have settled.
  private scheduleTier(): void {
    if (this.settle !== null) clearTimeout(this.settle);
    this.settle = setTimeout(() => {
      this.settle = null;
      this.loadTier();
    }, SETTLE_MS);
  }

  private watchRatio(): void {
    this.ratio?.removeEventListener("change", this.ratioChanged);
    this.ratio =
      typeof matchMedia === "function"
        ? matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`)
        : null;
    this.ratio?.addEventListener("change", this.ratioChanged);
  }

  private readonly ratioChanged = () => {
    this.watchRatio();
    this.scheduleTier();
  };

  private watchNearness(): void {
    const root = this.view.dom.closest(".note-editor-scroll");
    this.observer = new IntersectionObserver((entries) => this.onNear(entries), {
      root,
      rootMargin: `${NEAR_PX}px`,
    });
    this.observer.observe(this.dom);
  }

  private get assetId(): string | null {
    const id = this.node.attrs["assetId"];
    return isContentId(id) ? id : null;
  }

  private render(): void {
    const { width, height, alt, title, src } = this.node.attrs;
    this.img.alt = String(alt ?? "");
    this.img.title = this.assetId ? "打开图片预览" : String(title ?? "");
    if (this.assetId) {
      this.img.tabIndex = 0;
      this.img.setAttribute("role", "button");
    } else if (typeof src === "string") {
      this.img.src = src;
    }
    this.img.style.width = typeof width === "number" && width > 0 ? `${width}px` : "";
    this.img.style.aspectRatio =
      typeof width === "number" && typeof height === "number" && width > 0 && height > 0
        ? `${width} / ${height}`
        : "";
    this.loadTier();
  }

  private onNear(entries: IntersectionObserverEntry[]): void {
    this.near = entries.some((entry) => entry.isIntersecting);
    if (this.near) return this.loadTier();
    // Only an asset's rendition is let go far from view; a picture by address keeps it.
    if (!this.assetId) return;
    this.request++;
    this.release();
    this.img.removeAttribute("src");
    this.shownTier = 0;
    this.pendingTier = 0;
  }

  private release(): void {
    if (this.url) URL.revokeObjectURL(this.url);
    this.url = null;
  }

  private loadTier(): void {
    const id = this.assetId;
    if (!id || !this.near) return;
    const shown = this.img.getBoundingClientRect().width || Number(this.node.attrs["width"]) || 0;
    const tier = renditionTier(shown, window.devicePixelRatio || 1);
    if (tier <= this.shownTier || tier <= this.pendingTier) return;
    this.pendingTier = tier;
    const request = ++this.request;
    this.img.dataset["loading"] = "true";
    trackedInvoke("storage_thumbnail", { id, pixelWidth: tier }).then(
      (bytes) => {
        if (request !== this.request) return;
        this.release();
        this.url = URL.createObjectURL(new Blob([bytes], { type: "image/png" }));
        this.img.src = this.url;
        this.shownTier = tier;
        this.pendingTier = 0;
        delete this.img.dataset["loading"];
        delete this.img.dataset["error"];
        delete this.dom.dataset["unreadable"];
      },
      () => {
        if (request !== this.request) return;
        this.pendingTier = 0;
        delete this.img.dataset["loading"];
        this.img.dataset["error"] = "true";
        this.img.alt = UNREADABLE;
        // Drawn over the empty picture: a broken image shows no alt text of its own.
        this.dom.dataset["unreadable"] = UNREADABLE;
      },
    );
  }

  private click(event: MouseEvent): void {
    const press = this.pressedAt;
    this.pressedAt = null;
    if (!press || Math.hypot(event.clientX - press.x, event.clientY - press.y) >= CLICK_SLOP_PX) {
      return;
    }
    void this.preview();
  }

  private async preview(): Promise<void> {
    const id = this.assetId;
    if (!id) return;
    const say = (text: string) =>
      this.dom.dispatchEvent(
        new CustomEvent(IMAGE_PREVIEW_MESSAGE, { bubbles: true, detail: text }),
      );
    say("");
    const request = ++this.previewRequest;
    const epoch = previewEpoch;
    try {
      await trackedInvoke("preview_open", { id });
    } catch {
      if (request === this.previewRequest && epoch === previewEpoch) say(PREVIEW_FAILED);
    }
  }

  // A drag that starts on a stored image hands the image file to the desktop instead.
  private dragOut(event: DragEvent): void {
    const id = this.assetId;
    if (!id || event.target !== this.img) return;
    event.preventDefault();
    if (dragging) return;
    dragging = true;
    const say = (running: boolean) =>
      this.dom.dispatchEvent(new CustomEvent(FILE_OPERATION, { bubbles: true, detail: running }));
    say(true);
    trackedInvoke("image_drag", { id })
      .catch((error: unknown) =>
        this.dom.dispatchEvent(
          new CustomEvent(FILE_MESSAGE, { bubbles: true, detail: String(error) }),
        ),
      )
      .finally(() => {
        dragging = false;
        say(false);
      });
  }

  private startResize(event: PointerEvent): void {
    if (event.button !== 0 || !this.view.editable) return;
    event.preventDefault();
    event.stopPropagation();
    const startX = event.clientX;
    const box = this.img.getBoundingClientRect();
    const shown = { width: box.width || 1, height: box.height || 1 };
    const editorWidth = this.view.dom.clientWidth || shown.width;
    const minWidth = Math.max(MIN_RESIZE_WIDTH, (MIN_RESIZE_HEIGHT * shown.width) / shown.height);
    let width = shown.width;
    resizes++;
    const move = (e: PointerEvent) => {
      width = Math.min(editorWidth, Math.max(minWidth, shown.width + e.clientX - startX));
      this.img.style.width = `${width}px`;
    };
    const end = () => {
      window.removeEventListener("pointermove", move);
      window.removeEventListener("pointerup", end);
      window.removeEventListener("pointercancel", end);
      resizes--;
      // A press on the handle that moved nothing leaves the stored size alone.
      if (width !== shown.width) this.commitResize(width, editorWidth, shown);
    };
    window.addEventListener("pointermove", move);
    window.addEventListener("pointerup", end);
    window.addEventListener("pointercancel", end);
  }

  commitResize(width: number, editorWidth: number, shown: { width: number; height: number }) {
    const pos = this.getPos();
    if (pos === undefined) return;
    const size = committedResize(width, editorWidth, shown);
    const attrs = { ...this.node.attrs, ...size };
    this.view.dispatch(this.view.state.tr.setNodeMarkup(pos, undefined, attrs));
  }

  update(node: PmNode): boolean {
    if (node.type !== this.node.type) return false;
    if (node.attrs["assetId"] !== this.node.attrs["assetId"]) {
      this.shownTier = 0;
      this.pendingTier = 0;
    }
    this.node = node;
    this.render();
    return true;
  }

  stopEvent(event: Event): boolean {
    return event.target === this.handle || (event.type === "dragstart" && !!this.assetId);
  }

  ignoreMutation(): boolean {
    return true;
  }

  destroy(): void {
    this.request++;
    this.previewRequest++;
    if (this.settle !== null) clearTimeout(this.settle);
    this.sized?.disconnect();
    window.removeEventListener("resize", this.resettle);
    this.ratio?.removeEventListener("change", this.ratioChanged);
    this.observer?.disconnect();
    this.release();
  }
}
