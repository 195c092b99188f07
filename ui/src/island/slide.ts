// The page slide: the page content comes in from 12 px to the side it was reached from, fading up
// from 0.65. A slide that starts while another runs continues from where that one stands.
const DURATION_MS = 240;
const EASING = "cubic-bezier(.16,1,.3,1)";
const OFFSET_PX = 12;
const START_OPACITY = "0.65";

export function pageSlide(element: () => HTMLElement | null | undefined) {
  let running: Animation | null = null;
  return (direction: 1 | -1) => {
    const target = element();
    if (!target) return;
    const reduced = window.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false;
    const off = document.documentElement.dataset.animations === "false";
    let start: Keyframe = {
      transform: `translateX(${OFFSET_PX * direction}px)`,
      opacity: START_OPACITY,
    };
    if (running?.playState === "running") {
      const now = getComputedStyle(target);
      start = { transform: now.transform, opacity: now.opacity };
    }
    running?.cancel();
    running = null;
    if (reduced || off || typeof target.animate !== "function") return;
    running = target.animate([start, { transform: "none", opacity: "1" }], {
      duration: DURATION_MS,
      easing: EASING,
    });
  };
}
