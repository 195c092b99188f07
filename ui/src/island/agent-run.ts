// One agent request as the executor carries it out: the request, the view it acts on, and the
// steps every operation shares (page look-ups, validation, re-checks, progress). Lives for one
// request on the page's one thread; remembers what was applied so that a late failure can say so.
import type { AgentRequestEvent } from "../bridge/commands";
import { trackedInvoke } from "../bridge/invoke";
import { AgentError } from "../editor/agent-error";
import type { EditorApi } from "../editor/api";
import { pageForSave, type EditorPage } from "../editor/convert";
import type { JsonNode } from "../editor/json";
import type { Organizer } from "./organize";
import type { Page } from "./records";
import type { IslandSession } from "./session";

export type AgentRequest = AgentRequestEvent;

export interface Failure {
  category: string;
  message: string;
}

export interface Outcome {
  state: "read" | "saved" | "appliedPendingSave" | "notApplied";
  data: unknown;
  error: Failure | null;
}

// What the executor reaches of the view; `editor` waits for a ready editor (10 s at most).
export interface AgentView {
  session: IslandSession;
  organizer: Organizer;
  editor: () => Promise<EditorApi>;
  dropActive: () => boolean;
  now: () => number;
}

export const read = (data: unknown): Outcome => ({ state: "read", data, error: null });
export const saved = (data: unknown): Outcome => ({ state: "saved", data, error: null });

export const PENDING_SAVE = "Applied; waiting for save. Query this request before retrying.";

export class AgentRun {
  // Set once a change is in the live document, or an organization is stored.
  applied: unknown = undefined;
  organized: Outcome | null = null;

  constructor(
    readonly view: AgentView,
    readonly request: AgentRequest,
  ) {}

  get session(): IslandSession {
    return this.view.session;
  }

  get op(): AgentRequest["operation"] {
    return this.request.operation;
  }

  text(key: string): string {
    const value = this.op[key];
    return typeof value === "string" ? value : "";
  }

  number(key: string): number {
    const value = this.op[key];
    return typeof value === "number" ? value : 0;
  }

  expired(): boolean {
    return this.view.now() >= this.request.expiresAt;
  }

  isDaily(id: string): boolean {
    return this.session.navigator?.has(id) ?? false;
  }

  // A daily page loaded into the store and prepared in the editor; answers the live page.
  async liveDaily(id: string, editor: EditorApi | null): Promise<Page> {
    const nav = this.session.navigator;
    const store = this.session.store;
    if (!nav || !store) throw new AgentError("storageUnavailable", "Storage unavailable");
    await nav.ensure(id);
    editor?.preparePage(id);
    const page = store.page(id);
    if (!page) throw new AgentError("notFound", "Page not found");
    return page;
  }

  async savedForm(page: Page): Promise<Page> {
    return pageForSave(page as Page & EditorPage);
  }

  async stored(id: string, deleted = false) {
    return trackedInvoke("agent_document", { id, deleted });
  }

  // The state of a page outside the daily list, or null when it is nowhere.
  async storedState(id: string): Promise<string | null> {
    return (await this.stored(id))?.state ?? null;
  }

  async validate(page: Page, document: JsonNode, title = page.title, bump = 1): Promise<void> {
    const next = { ...page, title, revision: page.revision + bump, document };
    const form = await this.savedForm(next);
    try {
      await trackedInvoke("agent_validate", { page: form });
    } catch (error) {
      throw new AgentError("invalidInput", error instanceof Error ? error.message : String(error));
    }
  }

  // The view changed in a way the user could have caused while we awaited.
  interrupted(editor: EditorApi, id?: string, revision?: number): boolean {
    const s = this.session;
    const moved = id !== undefined && s.store?.page(id)?.revision !== revision;
    return (
      s.handover !== null ||
      s.exiting ||
      s.organizing ||
      !editor.canSwitch() ||
      s.title.protects() ||
      s.switching ||
      this.view.dropActive() ||
      editor.isImporting() ||
      this.expired() ||
      moved
    );
  }

  // Free for a new write: nothing else holds the view.
  free(editor: EditorApi): boolean {
    const s = this.session;
    return !(
      s.handover !== null ||
      s.exiting ||
      s.organizing ||
      !editor.canSwitch() ||
      s.switching ||
      this.view.dropActive() ||
      editor.isImporting()
    );
  }

  async progress(data: unknown, message = PENDING_SAVE): Promise<void> {
    this.applied = data;
    const outcome: Outcome = {
      state: "appliedPendingSave",
      data,
      error: { category: "pendingSave", message },
    };
    await trackedInvoke("agent_progress", { requestId: this.request.requestId, outcome }).catch(
      () => {},
    );
  }

  // Saves the page and answers its summary as stored.
  async save(id: string): Promise<Page> {
    const store = this.session.store;
    if (!store) throw new AgentError("storageUnavailable", "Storage unavailable");
    return store.flushPage(id);
  }
}
