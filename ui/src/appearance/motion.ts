// Plays a frame track on an element while it may move: the caller says whether it should, and
// visibility, the viewport and reduced motion are followed here. Answers the cleanup.
export function playFrames(
  element: HTMLElement,
  keyframes: Keyframe[],
  duration: number,
  rate: number,
  wanted: boolean,
): () => void {
  if (typeof element.animate !== "function" || !wanted || keyframes.length < 2) return () => {};
  const reduce = window.matchMedia?.("(prefers-reduced-motion: reduce)");
  let inView = true;
  let animation: Animation | null = null;
  const evaluate = () => {
    const play = inView && !document.hidden && !reduce?.matches;
    if (play && !animation) {
      animation = element.animate(keyframes, { duration, iterations: Infinity, easing: "linear" });
      animation.playbackRate = rate;
    } else if (!play && animation) {
      animation.cancel();
      animation = null;
    }
  };
  const observer =
    typeof IntersectionObserver === "function"
      ? new IntersectionObserver(([seen]) => {
          inView = seen?.isIntersecting ?? true;
          evaluate();
        })
      : null;
  observer?.observe(element.parentElement ?? element);
  document.addEventListener("visibilitychange", evaluate);
  reduce?.addEventListener?.("change", evaluate);
  evaluate();
  return () => {
    animation?.cancel();
    observer?.disconnect();
    document.removeEventListener("visibilitychange", evaluate);
    reduce?.removeEventListener?.("change", evaluate);
  };
}
