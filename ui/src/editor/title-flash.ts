// The flash on a search hit, which both the editor and the island's title field show. It holds
// no editor code, so the island draws its title without loading the editor.
const FLASH_MS = 1150;

const titleFlashes = new WeakMap<Element, Animation>();

export function titleHighlight(element: Element): void {
  if (typeof element.animate !== "function") return;
  cancelTitleHighlight(element);
  const tint = "color-mix(in srgb, currentColor 16%, transparent)";
  const line = "1px solid color-mix(in srgb, currentColor 30%, transparent)";
  const flash = element.animate(
    [
      { backgroundColor: tint, outline: line, offset: 0 },
      { backgroundColor: tint, outline: line, offset: 0.65 },
      { backgroundColor: "transparent", outline: "1px solid transparent", offset: 1 },
    ],
    { duration: FLASH_MS, easing: "ease-out" },
  );
  titleFlashes.set(element, flash);
}

// Ends a title highlight still playing (a page switch, or the island collapsed under it).
export function cancelTitleHighlight(element: Element): void {
  titleFlashes.get(element)?.cancel();
  titleFlashes.delete(element);
}
