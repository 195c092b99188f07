// The host's update status record, sent as the answer of every update command and with each
// "update-state" event.
export type UpdatePhase =
  | "idle"
  | "checking"
  | "current"
  | "available"
  | "downloading"
  | "ready"
  | "preparing"
  | "installing"
  | "error";

export interface UpdateStatus {
  phase: UpdatePhase;
  version: string | null;
  notes: string | null;
  bytes: number | null;
  downloaded: number | null;
  error: string | null;
  automatic: boolean;
  configurationError: boolean;
}
