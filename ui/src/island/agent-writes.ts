// The agent's writes to daily pages: create, append, attach and the edits (rename, replace,
// replaceBlock and the block edits). Each checks, validates with the host, re-checks what the
// user could have changed meanwhile, applies in the live document as its own undo step,
// reports progress and saves; nothing is applied when a check fails.
import { AgentError } from "../editor/agent-error";
import type { AgentEdit } from "../editor/applier";
import { fileModule } from "../editor/files";
import { identifyDocument } from "../editor/block-ids";
import type { JsonNode } from "../editor/json";
import { attachmentList, pageSummary, protectAttachments, textToBlocks } from "./agent-forms";
import { saved, type AgentRun, type Outcome } from "./agent-run";
import type { Page } from "./records";

const NOT_EDITABLE = "Target is not an editable daily page";
const APPEND_PENDING = "Applied; waiting for save. Do not submit a new append.";

async function refuseNonDaily(run: AgentRun, id: string, message: string): Promise<never> {
  const state = await run.storedState(id);
  if (state === "archived") throw new AgentError("archived", message);
  throw new AgentError("notFound", message === NOT_EDITABLE ? message : "Page not found");
}

export async function createOrAppend(run: AgentRun): Promise<Outcome> {
  const s = run.session;
  const creating = run.op.type === "create";
  const text = run.text("text");
  if (!creating && text === "") {
    throw new AgentError("invalidInput", "Append text must not be empty");
  }
  const editor = await run.view.editor();
  if (!run.free(editor)) throw new AgentError("busy", "Editor busy");
  const blocks = textToBlocks(text);
  const id = creating ? crypto.randomUUID() : run.text("id");
  let page: Page;
  let prepared: JsonNode;
  if (creating) {
    const blank = identifyDocument({ type: "doc", content: [{ type: "paragraph" }] });
    page = { pageId: id, schemaVersion: 1, revision: 1, title: run.text("title"), document: blank };
    prepared = editor.prepareDocument(blocks);
  } else {
    if (!run.isDaily(id)) await refuseNonDaily(run, id, "Archived pages are read-only");
    page = await run.liveDaily(id, editor);
    prepared = editor.prepareAppend(id, blocks);
  }
  await run.validate(page, prepared);
  const revision = creating ? undefined : page.revision;
  if (run.interrupted(editor, creating ? undefined : id, revision)) {
    throw new AgentError("busy", "Input changed while preparing append; retry");
  }
  if (creating) {
    const nav = s.navigator!;
    s.store!.seed(page);
    nav.items = [...nav.items, { pageId: id, title: page.title, summary: "" }];
    s.refresh();
  }
  editor.appendBlocks(id, blocks, creating);
  s.changed();
  await run.progress(pageSummary(s.store!.page(id)!), APPEND_PENDING);
  return saved(pageSummary(await run.save(id)));
}

export async function attach(run: AgentRun): Promise<Outcome> {
  const id = run.text("id");
  if (!run.isDaily(id)) await refuseNonDaily(run, id, NOT_EDITABLE);
  const editor = await run.view.editor();
  const page = await run.liveDaily(id, editor);
  const input = run.request.attachments;
  if (!input) throw new AgentError("invalidInput", "Missing host-prepared attachments");
  fileModule.remember(input);
  const nodes = identifyDocument({ type: "doc", content: input.nodes }).content ?? [];
  const document = page.document as JsonNode;
  const { accepted, duplicates } = fileModule.uniqueFiles(document, nodes);
  const next = accepted.length > 0 ? editor.prepareAppend(id, accepted) : document;
  protectAttachments(document, accepted, next);
  await run.validate(page, next);
  if (run.interrupted(editor, id, page.revision)) {
    throw new AgentError("busy", "Input changed during import; retry from the latest page");
  }
  if (accepted.length > 0) editor.appendBlocks(id, accepted);
  run.session.changed();
  const added = attachmentList({ type: "doc", content: accepted });
  const data = (p: Page) => ({
    ...pageSummary(p),
    attachments: { added, duplicateRefIds: duplicates },
  });
  await run.progress(data(run.session.store!.page(id)!));
  return saved(data(await run.save(id)));
}

// Every node whose blockId is `block` becomes `node`.
function replaceBlocks(document: JsonNode, block: string, node: JsonNode): JsonNode {
  const swap = (current: JsonNode): JsonNode => {
    if (current.attrs?.["blockId"] === block) return node;
    if (!current.content) return current;
    return { ...current, content: current.content.map(swap) };
  };
  return swap(document);
}

function editOf(run: AgentRun): AgentEdit {
  const op = run.op;
  switch (op.type) {
    case "replace":
      return { type: "replace", document: op["document"] as JsonNode };
    case "editText":
      return {
        type: "editText",
        block: run.text("block"),
        from: run.number("from"),
        to: run.number("to"),
        text: run.text("text"),
      };
    case "replaceBlock":
      return { type: "replaceBlock", block: run.text("block"), node: op["node"] as JsonNode };
    case "task":
      return { type: "task", block: run.text("block"), checked: op["checked"] === true };
    default:
      throw new AgentError("invalidInput", `Unsupported operation ${op.type}`);
  }
}

export async function edit(run: AgentRun): Promise<Outcome> {
  const s = run.session;
  const id = run.text("id");
  const renaming = run.op.type === "rename";
  if (!run.isDaily(id)) await refuseNonDaily(run, id, NOT_EDITABLE);
  const editor = await run.view.editor();
  const page = await run.liveDaily(id, editor);
  const revision = run.number("revision");
  if (page.revision !== revision) {
    throw new AgentError("conflict", "Page changed; read its current revision before editing");
  }
  const current = (await run.savedForm(page)).document as JsonNode;
  let candidate = current;
  if (run.op.type === "replace") candidate = run.op["document"] as JsonNode;
  if (run.op.type === "replaceBlock") {
    candidate = replaceBlocks(current, run.text("block"), run.op["node"] as JsonNode);
  }
  protectAttachments(current, [], candidate);
  await run.validate(page, candidate, page.title, 0);
  const title = renaming ? run.text("title") : page.title;
  const prepared = renaming ? null : editor.prepareEdit(id, editOf(run));
  const document = prepared ? (prepared.doc.toJSON() as JsonNode) : current;
  await run.validate(page, document, title);
  if (s.store?.page(id)?.revision !== revision) {
    throw new AgentError("conflict", "Page changed during validation; read again");
  }
  if (run.interrupted(editor, id, revision)) {
    throw new AgentError("busy", "Input or import in progress; retry");
  }
  if (prepared) editor.applyEdit(id, prepared);
  else s.store?.edit(id, { title });
  s.changed();
  await run.progress(pageSummary(s.store!.page(id)!));
  return saved(pageSummary(await run.save(id)));
}
