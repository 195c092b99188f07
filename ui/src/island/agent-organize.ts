// The agent's organizations: reorder, archive, unarchive and restore, applied silently through
// the island's organizer (no undo toast), so that the view and the store change together.
import { AgentError } from "../editor/agent-error";
import { failureText } from "./host";
import { pageSummary } from "./agent-forms";
import { saved, type AgentRun, type Outcome } from "./agent-run";
import type { Change, Changed } from "./records";

const MOVES: Record<string, { from: string; to: string }> = {
  archive: { from: "daily", to: "archived" },
  unarchive: { from: "archived", to: "daily" },
  restore: { from: "deleted", to: "restore" },
};

// The host refuses a stale revision with its own sentence; it is a conflict for the agent.
const HOST_CONFLICT = /页面列表已改变|页面已改变|页面归属已改变/;

async function expectedRevision(run: AgentRun, from: string): Promise<number> {
  const id = run.text("id");
  const missing = () => new AgentError("notFound", "Page is not in the expected collection");
  if (from === "daily") {
    if (!run.isDaily(id)) throw missing();
    return (await run.liveDaily(id, null)).revision;
  }
  const found = await run.stored(id, from === "deleted");
  if (!found || found.state !== from) throw missing();
  return found.page.revision;
}

async function change(run: AgentRun): Promise<Change> {
  if (run.op.type === "reorder") {
    const ids = Array.isArray(run.op["ids"]) ? (run.op["ids"] as string[]) : [];
    return { kind: "reorder", ids };
  }
  const move = MOVES[run.op.type]!;
  const revision = run.number("revision");
  if ((await expectedRevision(run, move.from)) !== revision) {
    throw new AgentError("conflict", "Page changed; read its current revision");
  }
  const { from, to } = move;
  return { kind: "move", id: run.text("id"), revision, from, to, blank: crypto.randomUUID() };
}

export async function organize(run: AgentRun): Promise<Outcome> {
  const s = run.session;
  const wanted = await change(run);
  if (run.expired()) throw new AgentError("busy", "Request expired before organization");
  let result: Changed;
  try {
    result = await run.view.organizer.apply(wanted, {
      silent: true,
      dropActive: run.view.dropActive(),
    });
  } catch (error) {
    const text = failureText(error);
    if (HOST_CONFLICT.test(text)) throw new AgentError("conflict", text);
    throw error;
  }
  const currentPage = () => s.navigator?.current ?? null;
  const data =
    wanted.kind === "reorder"
      ? { reordered: true, count: s.navigator?.items.length ?? 0 }
      : { ...result.page };
  run.organized = saved({ ...data, currentPage: currentPage() });
  const back = wanted.kind === "move" && result.page?.state === "daily";
  if (!back) return run.organized;
  const editor = await run.view.editor();
  await run.liveDaily(wanted.id, editor);
  const page = await run.save(wanted.id);
  return saved({ ...pageSummary(page), currentPage: currentPage() });
}
