// The island's update-available notice follows the host's update status: "available" and
// "ready" set the version it offers (none when nothing newer was found); the other phases, the
// check and download in between, leave it as it was.
import type { UpdateStatus } from "../shared/update-record";

export function noticeVersion(shown: string | null, status: UpdateStatus): string | null {
  if (status.phase === "available" || status.phase === "ready") return status.version;
  return shown;
}
