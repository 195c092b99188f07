// The sample contract's records as they cross the bridge.
export interface Snapshot {
  schemaVersion: number;
  pageId: string;
  revision: number;
  title: string;
  text: string;
}

export type Action =
  | { type: "expand"; intent: number }
  | { type: "collapse"; intent: number; requestId: string; snapshot: Snapshot };

export type Mode = "expanded" | "collapsed";

export interface ViewState {
  mode: Mode;
  intent: number;
  savedRevision: number | null;
}

export type ReplyOutcome = "saved" | "expanded" | "stale" | "failed";

export interface Reply {
  outcome: ReplyOutcome;
  state: ViewState;
  requestId: string | null;
  pageId: string | null;
  revision: number | null;
}

export interface Resumed {
  snapshot: Snapshot | null;
  state: ViewState;
}
