// The broadcast channel through which the application's windows keep note-link titles current.
export const NOTE_LINK_CHANNEL = "pellora-note-links";

export type NoteLinkMessage =
  | { request: string[] }
  | { titles: Array<[string, string]> }
  | { refresh: string[] }
  | { refreshAll: true };
