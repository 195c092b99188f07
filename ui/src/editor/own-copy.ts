// How a paste is recognised as this window's own copy. Both values live once per web view: the
// file capability marks file cards that this window copied itself. No editor code is needed to
// tell, so the island's drops ask here before the editor has loaded.
export const fileCapability: string = crypto.randomUUID();
let lastCopy = "";

function withoutSliceMark(container: Element): string {
  const first = container.firstElementChild;
  first?.removeAttribute("data-pm-slice");
  return container.innerHTML;
}

// The serialised copy, as its wrapper holds it.
export function rememberCopy(wrap: Element): void {
  lastCopy = withoutSliceMark(wrap);
}

export function isOwnCopy(html: string): boolean {
  if (!lastCopy) return false;
  const body = new DOMParser().parseFromString(html, "text/html").body;
  return withoutSliceMark(body) === lastCopy;
}
