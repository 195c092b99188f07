// The sample's state machine: edits, and one save-and-collapse at a time through the host's
// sample contract. Every newer intent fences off the answers to older ones; no failure ever
// discards the content.
import type { Action, Reply, Snapshot, ViewState } from "./contract";

export type SampleStatus = "dirty" | "saving" | "saved" | "error";

export interface SampleView {
  snapshot: Snapshot;
  mode: "expanded" | "collapsed";
  status: SampleStatus;
  error: string;
}

export const statusLabels: Record<SampleStatus, string> = {
  dirty: "尚未模拟保存",
  saving: "正在确认模拟保存…",
  saved: "模拟保存已确认",
  error: "模拟保存未完成",
};

export const defaultSnapshot: Readonly<Snapshot> = Object.freeze({
  schemaVersion: 1,
  pageId: "sample-page",
  revision: 0,
  title: "留一点空间，给想法",
  text: [
    "今天，先记下一件小事。",
    "",
    "A little room for your thoughts.",
    "把光标放在这里，试着写点什么。",
  ].join("\n"),
});

const EXPAND_FAILED = "窗口状态更新失败，请重试。内容仍在本页。";
const SAVE_FAILED = "模拟保存失败，请重试。内容仍在本页。";
const RECEIPT_INVALID = "保存回执已失效，请重试。内容仍在本页。";
const UNCONFIRMED = "无法确认模拟保存，请重试。内容仍在本页。";

export type Dispatch = (action: Action) => Promise<Reply>;

export class SampleController {
  intent: number;
  view: SampleView;

  constructor(
    private readonly dispatch: Dispatch,
    snapshot: Snapshot,
    private readonly changed: (view: SampleView) => void,
    state: ViewState | null,
  ) {
    this.intent = state?.intent ?? 0;
    this.view = {
      snapshot: { ...snapshot },
      mode: "expanded",
      status: state?.savedRevision === snapshot.revision ? "saved" : "dirty",
      error: "",
    };
    this.publish();
  }

  publish(): void {
    this.changed({ ...this.view, snapshot: { ...this.view.snapshot } });
  }

  edit(field: "title" | "text", value: string): void {
    if (this.view.snapshot[field] === value) return;
    const wasSaving = this.view.status === "saving";
    const snapshot = { ...this.view.snapshot, [field]: value };
    snapshot.revision += 1;
    this.view = { snapshot, mode: "expanded", status: "dirty", error: "" };
    this.publish();
    if (wasSaving) this.expand();
  }

  expand(): void {
    const intent = ++this.intent;
    const status = this.view.status === "saving" ? "dirty" : this.view.status;
    this.view = { ...this.view, mode: "expanded", status };
    this.publish();
    this.dispatch({ type: "expand", intent }).catch(() => {
      if (this.intent === intent) this.fail(EXPAND_FAILED);
    });
  }

  collapse(): void {
    const intent = ++this.intent;
    const snapshot = { ...this.view.snapshot };
    const requestId = `sample-${intent}-${snapshot.revision}`;
    this.view = { ...this.view, status: "saving", error: "" };
    this.publish();
    this.dispatch({ type: "collapse", intent, requestId, snapshot }).then(
      (reply) => {
        if (this.intent !== intent || this.view.snapshot.revision !== snapshot.revision) return;
        if (isReceipt(reply, intent, requestId, snapshot)) {
          this.view = { ...this.view, mode: "collapsed", status: "saved" };
          this.publish();
        } else {
          this.fail(reply.outcome === "failed" ? SAVE_FAILED : RECEIPT_INVALID);
        }
      },
      () => {
        if (this.intent === intent) this.fail(UNCONFIRMED);
      },
    );
  }

  fail(message: string): void {
    this.view = { ...this.view, mode: "expanded", status: "error", error: message };
    this.publish();
  }
}

function isReceipt(reply: Reply, intent: number, requestId: string, sent: Snapshot): boolean {
  return (
    reply.outcome === "saved" &&
    reply.requestId === requestId &&
    reply.pageId === sent.pageId &&
    reply.revision === sent.revision &&
    reply.state.intent === intent &&
    reply.state.savedRevision === sent.revision &&
    reply.state.mode === "collapsed"
  );
}
