// What the updates page shows for an update status.
import type { UpdateStatus } from "../shared/update-record";

export type UpdateAction = "download" | "install" | "check" | null;

const BUSY_PHASES = new Set(["checking", "downloading", "preparing", "installing"]);

export const phaseBusy = (status: UpdateStatus | null) =>
  status !== null && BUSY_PHASES.has(status.phase);

export function updateAction(status: UpdateStatus | null, busy: boolean): UpdateAction {
  if (status?.phase === "available") return "download";
  if (status?.phase === "ready") return "install";
  return busy ? null : "check";
}

export function downloadPercent(status: UpdateStatus): number {
  if (!status.bytes) return 0;
  return Math.min(100, Math.round(((status.downloaded ?? 0) * 100) / status.bytes));
}

export interface StatusLine {
  text: string;
  hint: string;
}

export function statusLine(status: UpdateStatus | null): StatusLine | null {
  if (!status) return null;
  switch (status.phase) {
    case "available": {
      const size = `${((status.bytes ?? 0) / 1_048_576).toFixed(1)} MiB`;
      return { text: status.notes ? `${size} · ${status.notes}` : size, hint: "可稍后再下载" };
    }
    case "ready":
      return { text: "下载完成，签名已验证。安装前会保存便笺。", hint: "可稍后再安装" };
    case "downloading":
      return { text: `正在下载 · ${downloadPercent(status)}%`, hint: "" };
    case "checking":
      return { text: "正在检查…", hint: "" };
    case "current":
      return { text: "当前已是最新版本", hint: "" };
    case "preparing":
      return { text: "正在等待输入完成并保存…", hint: "" };
    case "installing":
      return { text: "正在打开安装程序…", hint: "" };
    default:
      return null;
  }
}
