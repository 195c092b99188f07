// Recording the three global shortcuts. Only one row records at a time; a counter drops the
// answers of a start or save that a newer start or cancel made stale. While a row records, the
// window's first key listener keeps every key from the page.
import { formatShortcut, platformShortcutText, recordingPrompt } from "../shared/keyboard";
import { CompositionGuard } from "../shared/input";
import { bindingText, heldModifiers, hostBinding, isModifierKey } from "./binding";
import type { Bindings, SystemStatus } from "./records";
import { NOT_APPLIED } from "./system-status.svelte";

export type BindingName = keyof Bindings;

export interface RecorderHost {
  status(): Promise<SystemStatus>;
  configure(bindings: Bindings): Promise<SystemStatus>;
  recording(on: boolean): Promise<unknown>;
  focusRow(name: BindingName): void;
  windowFocused(): boolean;
}

const text = (failure: unknown) => (typeof failure === "string" ? failure : String(failure));

export class Recorder {
  status = $state<SystemStatus | null>(null);
  recording = $state<BindingName | null>(null);
  pressed = $state("");
  saving = $state(false);
  error = $state("");
  rowError = $state("");
  saved = $state("");
  readError = $state("");
  readonly guard = new CompositionGuard();
  #counter = 0;

  constructor(private readonly host: RecorderHost) {}

  async show(): Promise<void> {
    await this.host.recording(false).catch(() => {});
    try {
      this.status = await this.host.status();
      this.readError = "";
    } catch (failure) {
      this.readError = text(failure);
    }
  }

  get alerts(): string[] {
    return (this.status?.errors ?? []).map(platformShortcutText);
  }

  async start(name: BindingName): Promise<void> {
    if (this.saving || !this.status) return;
    const mine = ++this.#counter;
    this.error = "";
    this.rowError = "";
    this.saved = "";
    this.pressed = "";
    try {
      await this.host.recording(true);
    } catch (failure) {
      this.error = `无法开始录制，请重试。${text(failure)}`;
      return;
    }
    if (mine !== this.#counter) return;
    this.recording = name;
    this.host.focusRow(name);
  }

  cancel(): void {
    ++this.#counter;
    this.recording = null;
    this.pressed = "";
    this.rowError = "";
    this.host.recording(false).catch(() => {});
  }

  // The window-wide key listener; answers whether it took the event.
  keydown(event: KeyboardEvent): boolean {
    const name = this.recording;
    if (!name || this.guard.protects(event) || event.key === "Process") return false;
    if (event.key === "Tab" && !event.ctrlKey && !event.altKey && !event.metaKey) {
      this.cancel();
      return false;
    }
    event.preventDefault();
    event.stopImmediatePropagation();
    if (event.repeat || this.saving) return true;
    if (event.key === "Escape") {
      this.cancel();
      this.host.focusRow(name);
      return true;
    }
    if (isModifierKey(event.key)) {
      this.pressed = heldModifiers(event).join("+");
      return true;
    }
    const binding = bindingText(event);
    if (!binding) {
      this.rowError = recordingPrompt;
      return true;
    }
    void this.save(name, binding);
    return true;
  }

  keyup(event: KeyboardEvent): void {
    if (this.recording && !this.saving) this.pressed = heldModifiers(event).join("+");
  }

  // The host saw a combination that the page can't: one of the registered shortcuts, or one
  // held with Super.
  recorded(combination: string): void {
    if (this.recording && !this.saving && !this.guard.composing) {
      void this.save(this.recording, hostBinding(combination));
    }
  }

  async save(name: BindingName, binding: string): Promise<void> {
    if (this.saving || !this.status) return;
    const mine = this.#counter;
    this.saving = true;
    this.pressed = binding;
    this.saved = "";
    try {
      this.status = await this.host.configure({ ...this.status.bindings, [name]: binding });
      this.saved = "已保存并生效";
      const wasRecording = this.recording !== null;
      if (wasRecording) this.cancel();
      if (mine === this.#counter - (wasRecording ? 1 : 0) && this.host.windowFocused()) {
        this.host.focusRow(name);
      }
    } catch (failure) {
      const message = platformShortcutText(`${NOT_APPLIED}${text(failure)}`);
      if (this.recording === name) {
        this.rowError = message;
        this.error = "";
        this.pressed = "";
      } else {
        this.error = message;
      }
    } finally {
      this.saving = false;
    }
  }

  clear(name: BindingName): Promise<void> {
    return this.save(name, "");
  }
}

export const keysText = (binding: string) => formatShortcut(binding, " + ");
