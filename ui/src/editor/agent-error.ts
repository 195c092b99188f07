// An agent-facing failure: the protocol's failure category and one English sentence.
export type AgentCategory = "invalidInput" | "notFound" | "attachmentProtected";

export class AgentError extends Error {
  constructor(
    readonly category: AgentCategory,
    message: string,
  ) {
    super(message);
    this.name = "AgentError";
  }
}
