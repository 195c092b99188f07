// Titles of the pages a previewed document links to: asked of the host, and kept current by the
// island over the "pellora-note-links" channel. Lives while the rendered document is mounted.
import type { NoteLinkMetadata } from "../bridge/commands";
import { NOTE_LINK_CHANNEL, type NoteLinkMessage } from "../shared/note-link-channel";
import type { NoteLinkState } from "../editor/note-links";

export interface LinkEntry {
  state: NoteLinkState;
  title: string;
}

export type Fetch = (ids: string[]) => Promise<NoteLinkMetadata[]>;

export class LinkTitles {
  entries = new Map<string, LinkEntry>();
  private channel: BroadcastChannel | null = null;
  private serial = 0;
  private fromChannel = new Set<string>();

  constructor(
    private readonly ids: string[],
    private readonly fetch: Fetch,
    private readonly changed: (entries: Map<string, LinkEntry>) => void,
  ) {}

  start(): void {
    if (this.ids.length === 0) return;
    this.channel = new BroadcastChannel(NOTE_LINK_CHANNEL);
    this.channel.onmessage = (event: MessageEvent<NoteLinkMessage>) => this.receive(event.data);
    this.channel.postMessage({ request: this.ids } satisfies NoteLinkMessage);
    void this.load();
  }

  stop(): void {
    this.serial += 1;
    this.channel?.close();
    this.channel = null;
  }

  async load(): Promise<void> {
    const serial = ++this.serial;
    this.fromChannel.clear();
    this.entries = new Map(this.ids.map((id) => [id, { state: "loading", title: "" }]));
    this.changed(this.entries);
    try {
      const answers = await this.fetch(this.ids);
      if (serial !== this.serial) return;
      const byId = new Map(answers.map((a) => [a.pageId, a]));
      for (const id of this.ids) {
        if (this.fromChannel.has(id)) continue;
        const answer = byId.get(id);
        this.entries.set(id, answer ? { state: answer.state, title: answer.title } : missing());
      }
    } catch {
      if (serial !== this.serial) return;
      for (const id of this.ids) this.entries.set(id, { state: "error", title: "" });
    }
    this.changed(new Map(this.entries));
  }

  receive(message: NoteLinkMessage): void {
    if ("refreshAll" in message || ("refresh" in message && this.names(message.refresh))) {
      void this.load();
      return;
    }
    if (!("titles" in message)) return;
    let touched = false;
    for (const [id, title] of message.titles) {
      if (!this.ids.includes(id)) continue;
      this.fromChannel.add(id);
      this.entries.set(id, { state: "daily", title });
      touched = true;
    }
    if (touched) this.changed(new Map(this.entries));
  }

  private names(ids: string[]): boolean {
    return ids.some((id) => this.ids.includes(id));
  }
}

function missing(): LinkEntry {
  return { state: "missing", title: "" };
}
