// The entrance animation that plays when a piece of content is replaced. It animates opacity and
// transform only, and restarts from the current values when content changes quickly.
const REDUCED = "(prefers-reduced-motion: reduce)";
const EASING = "cubic-bezier(.22,1,.36,1)";
const DURATION_MS = 190;
const REDUCED_DURATION_MS = 60;
const START_OPACITY = 0.72;

export interface EntranceAction {
  update(key: unknown): void;
  destroy(): void;
}

function animationsOff(): boolean {
  return document.documentElement.dataset.animations === "false";
}

export function entrance(
  element: HTMLElement,
  key: unknown,
  from = "translateY(5px)",
): EntranceAction {
  const reduced = window.matchMedia(REDUCED);
  let running: Animation | null = null;
  let lastKey = key;

  const play = () => {
    let start = { opacity: String(START_OPACITY), transform: reduced.matches ? "none" : from };
    if (running && running.playState === "running") {
      const now = getComputedStyle(element);
      start = { opacity: now.opacity, transform: reduced.matches ? "none" : now.transform };
    }
    running?.cancel();
    running = null;
    if (animationsOff()) return;
    running = element.animate([start, { opacity: "1", transform: "none" }], {
      duration: reduced.matches ? REDUCED_DURATION_MS : DURATION_MS,
      easing: EASING,
    });
  };

  const onReduced = (event: MediaQueryListEvent) => {
    if (event.matches) {
      running?.cancel();
      running = null;
    }
  };
  reduced.addEventListener("change", onReduced);
  play();

  return {
    update(next: unknown) {
      if (Object.is(next, lastKey)) return;
      lastKey = next;
      play();
    },
    destroy() {
      running?.cancel();
      running = null;
      reduced.removeEventListener("change", onReduced);
    },
  };
}
