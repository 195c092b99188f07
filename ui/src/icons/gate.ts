// Whether an icon's animation may play: the page is visible, the element is in view and the
// system does not ask for reduced motion. Followed live; the returned function stops following.
const REDUCED = "(prefers-reduced-motion: reduce)";

export function motionGate(
  element: Element,
  changed: (may: boolean, inView: boolean) => void,
): () => void {
  let inView = true;
  const reduced = window.matchMedia?.(REDUCED);
  const report = () =>
    changed(document.visibilityState !== "hidden" && inView && !reduced?.matches, inView);
  const observer =
    typeof IntersectionObserver === "undefined"
      ? null
      : new IntersectionObserver((entries) => {
          inView = entries.some((entry) => entry.isIntersecting);
          report();
        });
  observer?.observe(element);
  document.addEventListener("visibilitychange", report);
  reduced?.addEventListener("change", report);
  report();
  return () => {
    observer?.disconnect();
    document.removeEventListener("visibilitychange", report);
    reduced?.removeEventListener("change", report);
  };
}

// Plays `keyframes` on `element` in an endless loop while `may` holds; stopped, the first
// frame shows and nothing runs.
export class Loop {
  private running: Animation | null = null;

  constructor(private readonly element: HTMLElement) {}

  set(may: boolean, keyframes: Keyframe[], durationMs: number, rate: number): void {
    if (!may || keyframes.length < 2 || durationMs <= 0) return this.stop();
    if (!this.running) {
      this.running = this.element.animate(keyframes, {
        duration: durationMs,
        iterations: Infinity,
        easing: "linear",
      });
    }
    this.rate(rate);
  }

  rate(rate: number): void {
    if (this.running) this.running.playbackRate = rate > 0 ? rate : 1;
  }

  stop(): void {
    this.running?.cancel();
    this.running = null;
  }
}
