// The agent's reading operations and the ones that only show something: status, list, search,
// read, attachments, image, open, expand and collapse. Nothing here changes a page.
import { trackedInvoke } from "../bridge/invoke";
import { AgentError } from "../editor/agent-error";
import type { JsonNode } from "../editor/json";
import { agentText, attachmentList, queryFits, readForm } from "./agent-forms";
import { read, type AgentRun, type Outcome } from "./agent-run";
import type { Page } from "./records";

export function status(run: AgentRun): Outcome {
  const s = run.session;
  return read({
    currentPage: s.navigator?.current ?? null,
    writable: true,
    editorReady: s.editor !== null,
    storageReady: true,
  });
}

// Every unsaved page as the host's query merges it over the stored one.
function overlays(run: AgentRun) {
  return (run.session.store?.drafts() ?? []).map((page) => {
    const { text, files } = agentText(page.document as JsonNode, true);
    return { pageId: page.pageId, title: page.title, revision: page.revision, text, files };
  });
}

export async function query(run: AgentRun): Promise<Outcome> {
  const query = run.op.type === "search" ? run.text("query") : "";
  const offset = run.number("offset");
  if (!queryFits(query, offset)) {
    throw new AgentError("invalidInput", "Query or offset exceeds the limit");
  }
  const listing = await trackedInvoke("agent_query", {
    query,
    scope: run.text("scope"),
    offset,
    limit: run.number("limit"),
    live: overlays(run),
  });
  return read(listing);
}

interface Located {
  page: Page;
  state: string;
  from: string | null;
}

// A daily page is read live, unsaved edits included; any other from the store.
async function locate(run: AgentRun): Promise<Located> {
  const scope = run.text("scope") || "all";
  if (scope !== "all" && scope !== "deleted") {
    throw new AgentError("invalidInput", "Invalid read scope");
  }
  const id = run.text("id");
  if (scope === "all" && run.isDaily(id)) {
    const editor = await run.view.editor();
    const live = await run.liveDaily(id, editor);
    return { page: await run.savedForm(live), state: "daily", from: null };
  }
  const found = await run.stored(id, scope === "deleted");
  if (!found) throw new AgentError("notFound", "Page not found");
  return { page: found.page as Page, state: found.state, from: found.from ?? null };
}

export async function readPage(run: AgentRun): Promise<Outcome> {
  const { page, state, from } = await locate(run);
  return read({ ...readForm(page, state), from });
}

export async function image(run: AgentRun): Promise<Outcome> {
  const { page, state } = await locate(run);
  const assetId = run.text("asset");
  const entries = attachmentList(page.document as JsonNode);
  if (!entries.some((entry) => entry.type === "image" && entry.assetId === assetId)) {
    throw new AgentError("notFound", "Image is not referenced by this page snapshot");
  }
  return read({ pageId: page.pageId, revision: page.revision, state, assetId });
}

export async function attachments(run: AgentRun): Promise<Outcome> {
  const { page, state } = await locate(run);
  const offset = run.number("offset");
  const limit = run.number("limit");
  if (offset > 1_000_000 || limit < 1 || limit > 64) {
    throw new AgentError("invalidInput", "Invalid attachment pagination");
  }
  const entries = attachmentList(page.document as JsonNode);
  const more = entries.length > offset + limit;
  return read({
    pageId: page.pageId,
    revision: page.revision,
    state,
    items: entries.slice(offset, offset + limit),
    more,
    nextOffset: more ? offset + limit : null,
  });
}

async function reveal(): Promise<boolean> {
  const focused = await trackedInvoke("system_action", { action: "reveal", bestEffortFocus: true });
  return focused === true;
}

export async function open(run: AgentRun): Promise<Outcome> {
  const s = run.session;
  const id = run.text("id");
  const at = s.navigator?.items.findIndex((item) => item.pageId === id) ?? -1;
  if (at >= 0) {
    if (!(await s.switchTo(at, { agent: true }))) {
      throw new AgentError("busy", "Page cannot be selected now");
    }
    await s.store?.flush(false);
    return read({ pageId: id, state: "daily", opened: true, focused: await reveal() });
  }
  if ((await run.storedState(id)) !== "archived")
    throw new AgentError("notFound", "Page not found");
  await trackedInvoke("settings_open", { section: "archived", pageId: id });
  return read({ pageId: id, state: "archived", opened: true });
}

export async function expand(): Promise<Outcome> {
  return read({ expanded: true, focused: await reveal() });
}

export async function collapse(run: AgentRun): Promise<Outcome> {
  await run.session.store?.flush();
  await trackedInvoke("motion_action", { action: { type: "target", expanded: false } });
  return read({ expanded: false });
}
