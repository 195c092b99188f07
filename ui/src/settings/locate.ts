// Brings a located setting into view: scrolled to the middle, its first control focused, and
// marked for a moment (one located element at a time).
const LOCATED_MS = 1800;
const CONTROL =
  "input:not([disabled]), select:not([disabled]), button:not([disabled]):not([data-settings-help])";

let marked: { element: HTMLElement; timer: ReturnType<typeof setTimeout> } | null = null;

const SETTLE_MS = 1000;

function focusFirst(element: HTMLElement): void {
  const control = element.querySelector<HTMLElement>(CONTROL);
  if (control) control.focus({ preventScroll: true });
  else {
    if (!element.hasAttribute("tabindex")) element.setAttribute("tabindex", "-1");
    element.focus({ preventScroll: true });
  }
}

// A view that is still reading its state may replace the focused control; for a moment the
// focus follows into the new one, unless the user has moved on (`current` turns false).
export function locate(element: HTMLElement, current: () => boolean = () => true): void {
  element.scrollIntoView?.({ block: "center", behavior: "instant" });
  focusFirst(element);
  if (typeof MutationObserver === "function") {
    const watch = new MutationObserver(() => {
      const lost = !element.contains(document.activeElement);
      if (lost && current() && element.isConnected && document.activeElement === document.body)
        focusFirst(element);
    });
    watch.observe(element, { childList: true, subtree: true });
    setTimeout(() => watch.disconnect(), SETTLE_MS);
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
