// The island's agent request executor: every "agent-request" is carried out on the live pages,
// one at a time in arrival order, and always answered through `agent_resolve` — with the result,
// the provisional "applied" state when only the save failed, or a failure with its category.
// Owned by the island view, on the page's one thread.
import { trackedInvoke } from "../bridge/invoke";
import { AgentError } from "../editor/agent-error";
import { organize } from "./agent-organize";
import * as reads from "./agent-reads";
import { AgentRun, type AgentRequest, type AgentView, type Outcome } from "./agent-run";
import * as writes from "./agent-writes";

const SAVE_FAILED = "Applied in the live document; save failed. Do not append again.";
const SYNC_FAILED =
  "Organization saved; display synchronization failed. Inspect the page before retrying.";

type Operation = (run: AgentRun) => Promise<Outcome> | Outcome;

const OPERATIONS: Record<string, Operation> = {
  status: reads.status,
  list: reads.query,
  search: reads.query,
  read: reads.readPage,
  attachments: reads.attachments,
  image: reads.image,
  open: reads.open,
  expand: () => reads.expand(),
  collapse: reads.collapse,
  reorder: organize,
  archive: organize,
  unarchive: organize,
  restore: organize,
  attach: writes.attach,
  create: writes.createOrAppend,
  append: writes.createOrAppend,
  rename: writes.edit,
  replace: writes.edit,
  replaceBlock: writes.edit,
  editText: writes.edit,
  task: writes.edit,
};

// An error's text form: a host refusal as it came, a page-side error as "Error: " + message.
function textForm(error: unknown): string {
  return error instanceof Error ? `Error: ${error.message}` : String(error);
}

export function failureOutcome(run: AgentRun, error: unknown): Outcome {
  if (run.organized) {
    return { ...run.organized, error: { category: "viewSyncFailed", message: SYNC_FAILED } };
  }
  if (run.applied !== undefined) {
    return {
      state: "appliedPendingSave",
      data: run.applied,
      error: { category: "saveFailed", message: SAVE_FAILED },
    };
  }
  const category = error instanceof AgentError ? error.category : "storageUnavailable";
  return { state: "notApplied", data: null, error: { category, message: textForm(error) } };
}

export class AgentExecutor {
  private queue: Promise<void> = Promise.resolve();

  constructor(private readonly view: AgentView) {}

  // Queued behind the running request whatever its result; resolves once answered.
  enqueue(request: AgentRequest): Promise<void> {
    this.queue = this.queue.then(() => this.execute(request));
    return this.queue;
  }

  private async execute(request: AgentRequest): Promise<void> {
    const s = this.view.session;
    const run = new AgentRun(this.view, request);
    let outcome: Outcome;
    try {
      outcome = await this.perform(run);
    } catch (error) {
      outcome = failureOutcome(run, error);
    } finally {
      s.agentRunning = false;
      s.changed();
    }
    const requestId = request.requestId;
    await trackedInvoke("agent_resolve", { requestId, outcome }).catch(() => {});
    await trackedInvoke("lifecycle_idle").catch(() => {});
  }

  private async perform(run: AgentRun): Promise<Outcome> {
    const s = this.view.session;
    if (s.storageFailed) throw new AgentError("storageUnavailable", "Storage unavailable");
    const busy = () =>
      !s.canAct({ agent: true }) ||
      s.switching ||
      this.view.dropActive() ||
      (s.editor?.isImporting() ?? false);
    if (busy()) {
      throw new AgentError("busy", "Complete the current input or operation, then retry");
    }
    await s.loading;
    if (!s.store || !s.navigator) throw new AgentError("storageUnavailable", "Storage unavailable");
    if (!s.canAct({ agent: true })) throw new AgentError("busy", "Application busy");
    s.agentRunning = true;
    const operation = OPERATIONS[run.op.type];
    if (!operation) throw new AgentError("invalidInput", `Unsupported operation ${run.op.type}`);
    return operation(run);
  }
}
