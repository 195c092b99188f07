// The island's side of note links: the channel that keeps other windows' link titles current,
// the link picker's candidates with the unsaved pages merged in, the state of a link's target,
// opening a link, and creating a linked page together with its source's new link.
import { trackedInvoke } from "../bridge/invoke";
import type { LinkOverlay } from "../bridge/commands";
import type { NoteLinkState } from "../editor/note-links";
import type { LinkCandidate } from "../editor/link-picker";
import type { JsonNode } from "../editor/json";
import { nodeText, type TextTree } from "../shared/organization";
import { NOTE_LINK_CHANNEL, type NoteLinkMessage } from "../shared/note-link-channel";
import { storedPage } from "./host";
import { blankDocument } from "./navigator";
import type { Page } from "./records";
import type { IslandSession } from "./session";

export const LINK_BUSY = "请先完成当前操作";
export const CONFIRMING = "正在确认新便笺是否已保存…";
const CONFIRM_FIRST_MS = 200;
const CONFIRM_MAX_MS = 2000;

export interface LinkHooks {
  session: IslandSession;
  expanded(): boolean;
  dropActive(): boolean;
  openArchived(id: string): void;
  focusEditor(): void;
  focusTitle(): void;
  switchTo(id: string): Promise<boolean>;
  wait(ms: number): Promise<void>;
}

// The file reference ids a document attaches, in document order.
function fileIds(node: JsonNode, out: string[] = []): string[] {
  const ref = node.type === "file" ? node.attrs?.["refId"] : undefined;
  if (typeof ref === "string" && !out.includes(ref)) out.push(ref);
  for (const child of node.content ?? []) fileIds(child, out);
  return out;
}

type Prepare = () => { document: JsonNode; apply: () => void };

export class NoteLinkHost {
  private channel: BroadcastChannel | null = null;
  private posted = new Map<string, string>();
  creating: Promise<void> | null = null;

  constructor(private readonly hooks: LinkHooks) {}

  private titles(): Map<string, string> {
    return new Map(this.hooks.session.directory().map((entry) => [entry.pageId, entry.title]));
  }

  open(): void {
    this.channel = new BroadcastChannel(NOTE_LINK_CHANNEL);
    this.channel.onmessage = (event: MessageEvent<NoteLinkMessage>) => {
      const message = event.data;
      if (!message || !("request" in message)) return;
      const titles = this.titles();
      const answer = message.request
        .filter((id) => titles.has(id))
        .map((id): [string, string] => [id, titles.get(id) ?? ""]);
      if (answer.length > 0) this.post({ titles: answer });
    };
    this.posted = this.titles();
  }

  close(): void {
    this.channel?.close();
    this.channel = null;
  }

  private post(message: NoteLinkMessage): void {
    this.channel?.postMessage(message);
  }

  // Posts the daily titles that changed since the last post.
  titlesChanged(): void {
    if (!this.channel) return;
    const now = this.titles();
    const changed = [...now].filter(([id, title]) => this.posted.get(id) !== title);
    this.posted = now;
    if (changed.length > 0) this.post({ titles: changed });
  }

  refresh(ids: string[]): void {
    if (ids.length > 0) this.post({ refresh: ids });
  }

  purged(): void {
    this.post({ refreshAll: true });
  }

  private overlays(): LinkOverlay[] {
    return (this.hooks.session.store?.drafts() ?? []).map((page) => ({
      pageId: page.pageId,
      title: page.title,
      revision: page.revision,
      text: nodeText(page.document as TextTree),
      files: fileIds(page.document as JsonNode),
    }));
  }

  async queryLinks(source: string, query: string, archived: boolean, offset: number) {
    const answer = await trackedInvoke("note_link_query", {
      source,
      query,
      archived,
      offset,
      live: this.overlays(),
    });
    const items: LinkCandidate[] = answer.items.map((item) => ({
      id: item.pageId,
      title: item.title,
      summary: item.summary,
      archived: item.state === "archived",
    }));
    return { items, more: answer.more };
  }

  async linkState(id: string): Promise<NoteLinkState> {
    try {
      const [meta] = await trackedInvoke("note_link_metadata", { ids: [id] });
      if (meta) return meta.state;
    } catch {
      // Falls through to what the island itself knows.
    }
    const unsaved = this.hooks.session.store?.drafts().some((page) => page.pageId === id);
    return unsaved && this.hooks.session.navigator?.has(id) ? "daily" : "missing";
  }

  async choose(entry: LinkCandidate): Promise<boolean> {
    return (await this.linkState(entry.id)) === (entry.archived ? "archived" : "daily");
  }

  async openLink(id: string): Promise<void> {
    const s = this.hooks.session;
    const from = s.navigator?.current;
    const state = await this.linkState(id);
    if (s.navigator?.current !== from || !s.canAct() || s.switching || !this.hooks.expanded()) {
      return;
    }
    if (state === "archived") {
      this.hooks.openArchived(id);
    } else if (state === "daily" && (await this.hooks.switchTo(id))) {
      this.hooks.focusEditor();
    }
  }

  create(source: string, target: string, block: string, prepare: Prepare): Promise<void> {
    const s = this.hooks.session;
    const store = s.store;
    const nav = s.navigator;
    const idle = s.canAct() && !s.switching && !this.hooks.dropActive();
    if (!store || !nav || !idle || !(s.editor?.isImporting() === false) || nav.current !== source) {
      return Promise.reject(new Error(LINK_BUSY));
    }
    s.organizing = true;
    s.editor?.setReadOnly(true);
    s.epoch += 1;
    s.switchSerial += 1;
    s.changed();
    const run = this.createLinked(source, target, block, prepare).finally(() => {
      s.organizing = false;
      s.editor?.setReadOnly(false);
      s.changed();
    });
    this.creating = run.catch(() => {});
    return run.then(async () => {
      if (await this.hooks.switchTo(target)) this.hooks.focusTitle();
    });
  }

  private async createLinked(
    source: string,
    target: string,
    block: string,
    prepare: Prepare,
  ): Promise<void> {
    const s = this.hooks.session;
    const store = s.store!;
    const saved = await store.flushPage(source);
    const prepared = prepare();
    const page: Page = { ...saved, document: prepared.document, revision: saved.revision + 1 };
    const stored = await storedPage(page);
    try {
      await trackedInvoke("note_link_create", {
        page: stored,
        base: saved.revision,
        target,
        block,
      });
    } catch (failure) {
      if (!(await this.confirm(stored, target, block))) throw failure;
    }
    store.confirmLinkedPage(page, saved.revision);
    prepared.apply();
    store.loaded({
      pageId: target,
      title: "",
      revision: 1,
      schemaVersion: 1,
      document: blankDocument(),
    });
    s.navigator!.items = [...s.navigator!.items, { pageId: target, title: "", summary: "" }];
    s.refresh();
  }

  // Asks until the store answers whether the create took effect, backing off between failures.
  private async confirm(page: Page, target: string, block: string): Promise<boolean> {
    const s = this.hooks.session;
    let delay = CONFIRM_FIRST_MS;
    try {
      for (;;) {
        try {
          return await trackedInvoke("note_link_confirm", { page, target, block });
        } catch {
          s.pageMessage = CONFIRMING;
          s.changed();
          await this.hooks.wait(delay);
          delay = Math.min(CONFIRM_MAX_MS, delay * 2);
        }
      }
    } finally {
      if (s.pageMessage === CONFIRMING) {
        s.pageMessage = "";
        s.changed();
      }
    }
  }
}
