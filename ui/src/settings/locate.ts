// Brings a located setting into view: scrolled to the middle, its first control focused, and
// marked for a moment (one located element at a time).
const LOCATED_MS = 1800;
const CONTROL =
  "input:not([disabled]), select:not([disabled]), button:not([disabled]):not([data-settings-help])";

let marked: { element: HTMLElement; timer: ReturnType<typeof setTimeout> } | null = null;

export function locate(element: HTMLElement): void {
  element.scrollIntoView?.({ block: "center", behavior: "instant" });
  const control = element.querySelector<HTMLElement>(CONTROL);
  if (control) control.focus({ preventScroll: true });
  else {
    if (!element.hasAttribute("tabindex")) element.setAttribute("tabindex", "-1");
    element.focus({ preventScroll: true });
  }
  if (marked) {
    clearTimeout(marked.timer);
    marked.element.classList.remove("located");
  }
  element.classList.add("located");
  const timer = setTimeout(() => {
    element.classList.remove("located");
    if (marked?.element === element) marked = null;
  }, LOCATED_MS);
  marked = { element, timer };
}
