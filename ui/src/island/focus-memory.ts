// Where the keyboard goes inside the island view. Every focus-in is remembered; when the window
// loses focus the remembered element is captured and handed back when the host returns the
// focus. A request to focus the editor waits until it can be served (no organization, editor
// ready, island shown expanded); a newer request or a collapse makes an older one lapse.
export interface FocusHooks {
  // Whether a focus request may be served now.
  ready(): boolean;
  // Whether the island is still expanded and shown.
  shown(): boolean;
  rendered(): Promise<void>;
  // Gives the editor the focus now.
  focusEditor(): void;
  // Where the focus goes when nothing remembered can take it back.
  fallback(): void;
}

export class FocusMemory {
  private remembered: HTMLElement | null = null;
  private captured: HTMLElement | null = null;
  private serial = 0;
  private requested = false;

  constructor(private readonly hooks: FocusHooks) {}

  remember(event: FocusEvent): void {
    const target = event.target;
    if (target instanceof HTMLElement && target !== document.body) this.remembered = target;
  }

  capture(): void {
    this.captured = this.remembered;
  }

  // The host hands the focus back: to the captured element, else the remembered one, while it
  // is still in the page and not inert; else to the editor.
  restore(): void {
    if (!this.hooks.shown()) return;
    const target = this.captured ?? this.remembered;
    this.captured = null;
    if (target?.isConnected && !target.closest("[inert]")) target.focus();
    else this.hooks.fallback();
  }

  request(): void {
    this.serial += 1;
    this.requested = true;
    this.serve();
  }

  // Called after every change of the view.
  serve(): void {
    if (!this.requested || !this.hooks.ready()) return;
    this.requested = false;
    const serial = this.serial;
    void this.hooks.rendered().then(() => {
      if (serial === this.serial && this.hooks.shown()) this.hooks.focusEditor();
    });
  }

  drop(): void {
    this.serial += 1;
    this.requested = false;
  }
}
