// The quick collection: each "system-collect-request" reads the clipboard at the change count the
// shortcut saw and places what it held in a new page at the end of the list. Collections run one
// at a time, at most 8 waiting; a collection whose input changed meanwhile is abandoned.
import { trackedInvoke } from "../bridge/invoke";
import type { EditorApi } from "./editor-api";
import { failureText } from "./host";
import type { IslandSession } from "./session";

export const COLLECT_REFUSED = "请完成当前输入或操作后再收集";
export const COLLECT_FULL = "正在收集，请稍后再试";
export const COLLECT_CHANGED = "操作已变化，本次收集已取消";
export const COLLECTED = "已收集到新页";
export const COLLECTED_CLICK = "已收集到新页，点击便笺继续编辑";
const MAX_QUEUED = 8;

export interface CollectHooks {
  session: IslandSession;
  editor: () => Promise<EditorApi>;
  // A drop or an editor import in progress.
  busy: () => boolean;
  notice: (text: string) => void;
  rendered: () => Promise<void>;
  slide: (direction: 1 | -1) => void;
}

export class Collector {
  private queued = 0;
  private tail: Promise<void> = Promise.resolve();

  constructor(private readonly hooks: CollectHooks) {}

  // A collection is queued or running; the exit and the update hand-over wait for it.
  pending(): boolean {
    return this.queued > 0;
  }

  request(sequence: number): Promise<void> {
    const s = this.hooks.session;
    const free = () => !s.switching && !this.hooks.busy();
    const ready = s.navigator && s.store && s.canAct({ collection: true }) && free();
    if (!ready) return this.refuse(COLLECT_REFUSED);
    if (this.queued >= MAX_QUEUED) return this.refuse(COLLECT_FULL);
    this.hooks.notice("");
    const epoch = s.epoch;
    const alive = () =>
      s.epoch === epoch && s.canAct({ collection: true, handover: true }) && free();
    const pageId = crypto.randomUUID();
    this.queued += 1;
    // The clipboard is read at once; the pages are put in place one at a time, in order.
    const read = trackedInvoke("collect_snapshot", { sequence });
    read.catch(() => {});
    const run = this.tail.then(() => this.collect(read, pageId, epoch, alive));
    this.tail = run.finally(() => {
      this.queued -= 1;
      trackedInvoke("link_collection_done").catch(() => {});
      trackedInvoke("lifecycle_idle").catch(() => {});
    });
    return this.tail;
  }

  private refuse(text: string): Promise<void> {
    this.hooks.notice(text);
    trackedInvoke("link_collection_done").catch(() => {});
    trackedInvoke("lifecycle_idle").catch(() => {});
    return Promise.resolve();
  }

  private async collect(
    read: ReturnType<typeof trackedInvoke<"collect_snapshot">>,
    pageId: string,
    epoch: number,
    alive: () => boolean,
  ) {
    const { session: s, notice } = this.hooks;
    let editor: EditorApi | null = null;
    try {
      const snapshot = await read;
      const { collectionDocument } = await import("../editor/bundle");
      const document = collectionDocument(snapshot);
      if (!alive()) throw new Error(COLLECT_CHANGED);
      editor = await this.hooks.editor();
      if (!alive()) throw new Error(COLLECT_CHANGED);
      s.collecting = true;
      editor.setReadOnly(true);
      await s.store!.flush();
      if (s.epoch !== epoch) throw new Error(COLLECT_CHANGED);
      s.store!.seed({ pageId, schemaVersion: 1, revision: 1, title: "", document });
      await s.store!.flush().catch(() => {});
      const nav = s.navigator!;
      nav.items = [...nav.items, { pageId, title: "", summary: "" }];
      if (s.epoch !== epoch) {
        s.refresh();
        notice(COLLECTED);
        return;
      }
      s.switchSerial += 1;
      await nav.select(pageId);
      editor.activatePage(pageId);
      s.refresh();
      s.pageMessage = "";
      notice("");
      await trackedInvoke("system_action", { action: "reveal" }).catch(() =>
        notice(COLLECTED_CLICK),
      );
      await this.hooks.rendered();
      if (s.epoch === epoch) {
        editor.focus();
        this.hooks.slide(1);
      }
    } catch (error) {
      notice(failureText(error).replace(/^Error: /, ""));
    } finally {
      s.collecting = false;
      editor?.setReadOnly(false);
      s.changed();
    }
  }
}
