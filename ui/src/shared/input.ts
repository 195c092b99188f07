// Keeps key handling away from input-method composition, and reads a slash query.
const SETTLE_MS = 50;
const COMPOSING_KEY_CODE = 229;

// One per view or component with text input: feed it the composition events, and skip Escape,
// Enter and shortcuts while `protects` says so. It keeps no timer; the tail is judged per call.
export class CompositionGuard {
  composing = false;
  endedAt = Number.NEGATIVE_INFINITY;

  start(): void {
    this.composing = true;
  }

  end(now: number = performance.now()): void {
    this.composing = false;
    this.endedAt = now;
  }

  protects(event?: KeyboardEvent | null, busy = false, now: number = performance.now()): boolean {
    return (
      this.composing ||
      busy ||
      event?.isComposing === true ||
      event?.keyCode === COMPOSING_KEY_CODE ||
      now - this.endedAt < SETTLE_MS
    );
  }
}

const SLASH_QUERY = /^\/([^/\s]{0,20})$/u;

// "/" alone gives the empty query; anything that is not a short single word after it gives null.
export function slashQuery(text: string): string | null {
  const match = SLASH_QUERY.exec(text);
  return match ? (match[1] ?? "").toLowerCase() : null;
}
