// An agent-facing failure: the protocol's failure category and one English sentence. The
// island's request executor raises the same kind for its own checks.
export type AgentCategory =
  | "invalidInput"
  | "notFound"
  | "attachmentProtected"
  | "storageUnavailable"
  | "busy"
  | "conflict"
  | "archived";

export class AgentError extends Error {
  constructor(
    readonly category: AgentCategory,
    message: string,
  ) {
    super(message);
    this.name = "AgentError";
  }
}
