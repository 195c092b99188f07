// A short notice of the island (a collection's outcome): shown for 5 s; a newer one replaces it
// and starts the time again, an empty one clears it.
export const NOTICE_MS = 5000;

export class Notice {
  text = "";
  private timer: ReturnType<typeof setTimeout> | undefined;

  constructor(private readonly changed: () => void) {}

  show(text: string): void {
    clearTimeout(this.timer);
    this.text = text;
    if (text) {
      this.timer = setTimeout(() => {
        this.text = "";
        this.changed();
      }, NOTICE_MS);
    }
    this.changed();
  }

  dispose(): void {
    clearTimeout(this.timer);
  }
}
