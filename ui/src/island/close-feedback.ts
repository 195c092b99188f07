// The close button's hover, press and focus reach the host, which eases the drawn circle.
// Sends run one after another; one that a newer state overtook is skipped; failures are ignored.
export interface CloseState {
  hovered: boolean;
  pressed: boolean;
  focused: boolean;
}

const isPress = (event?: Event) =>
  (event?.type === "pointerdown" && ((event as MouseEvent).button ?? 0) === 0) ||
  (event instanceof KeyboardEvent &&
    event.type === "keydown" &&
    [" ", "Enter"].includes(event.key));

export class CloseFeedback {
  private serial = 0;
  private chain: Promise<void> = Promise.resolve();

  constructor(private readonly send: (state: CloseState) => Promise<unknown>) {}

  // The state the button shows after this event; without one, the button's state unpressed.
  update(enabled: boolean, button: HTMLElement | null, event?: Event): void {
    const focused = enabled && !!button?.matches(":focus-visible");
    const hovered = enabled && (!!button?.matches(":hover") || focused);
    this.post({ hovered, pressed: enabled && isPress(event), focused });
  }

  private post(state: CloseState): void {
    const serial = ++this.serial;
    this.chain = this.chain.then(async () => {
      if (serial === this.serial) await this.send(state).catch(() => {});
    });
  }
}
