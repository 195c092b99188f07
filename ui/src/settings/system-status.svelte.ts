// The system status that the startup and shortcut views show: read on showing, replaced by the
// answer of every change. One request of a view at a time.
import { trackedInvoke } from "../bridge/invoke";
import { platformShortcutText } from "../shared/keyboard";
import type { SystemStatus } from "./records";

const text = (failure: unknown) => (typeof failure === "string" ? failure : String(failure));
export const NOT_APPLIED = "未能应用，之前的有效设置保持不变。";

export class SystemView {
  status = $state<SystemStatus | null>(null);
  error = $state("");
  busy = $state(false);
  saved = $state("");
  constructor(private readonly subject: string) {}

  // The button that reads again while no status has been read.
  get retryLabel(): string {
    return `重新读取${this.subject}设置`;
  }

  async read(): Promise<void> {
    try {
      this.status = await trackedInvoke("system_status");
      this.error = "";
    } catch (failure) {
      this.error = text(failure);
    }
  }

  // Binding texts inside warnings are shown in key names.
  get alerts(): string[] {
    return (this.status?.errors ?? []).map(platformShortcutText);
  }

  async change(run: () => Promise<SystemStatus>): Promise<boolean> {
    if (this.busy) return false;
    this.busy = true;
    this.saved = "";
    this.error = "";
    try {
      this.status = await run();
      this.saved = "已保存并生效";
      return true;
    } catch (failure) {
      this.error = `${NOT_APPLIED}${text(failure)}`;
      return false;
    } finally {
      this.busy = false;
    }
  }
}
