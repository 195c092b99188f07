// The page content's slide when another page comes in: from 12 px on the side it comes from and
// a little faded, or from wherever an earlier slide that is still running has got to.
const SLIDE_PX = 12;
const SLIDE_MS = 240;
const SLIDE_EASING = "cubic-bezier(.16,1,.3,1)";

const running = new WeakMap<Element, Animation>();

export function slide(element: HTMLElement, direction: number): void {
  if (typeof element.animate !== "function") return;
  const earlier = running.get(element);
  let from: Keyframe = { transform: `translateX(${SLIDE_PX * direction}px)`, opacity: 0.65 };
  if (earlier?.playState === "running") {
    const style = getComputedStyle(element);
    from = { transform: style.transform, opacity: Number(style.opacity) };
  }
  earlier?.cancel();
  const animation = element.animate([from, { transform: "none", opacity: 1 }], {
    duration: SLIDE_MS,
    easing: SLIDE_EASING,
  });
  running.set(element, animation);
}
