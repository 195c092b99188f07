// The file card's menu: a list of actions placed at the pointer or below the card's button,
// kept inside the editor's scroll container. Arrow keys cycle, Escape closes and returns focus
// to the card, a press anywhere else closes it.
import { place, caretAnchor } from "../floating";

export interface MenuItem {
  label: string;
  run: () => void;
}

export function openFileMenu(
  card: HTMLElement,
  items: MenuItem[],
  at: { x: number; y: number } | null,
): () => void {
  const menu = document.createElement("div");
  menu.className = "file-menu note-menu";
  menu.setAttribute("role", "menu");
  const buttons = items.map((item) => {
    const button = document.createElement("button");
    button.type = "button";
    button.className = "note-menu-item";
    button.setAttribute("role", "menuitem");
    button.textContent = item.label;
    button.addEventListener("click", () => {
      close();
      item.run();
    });
    return button;
  });
  menu.append(...buttons);
  const scroll = card.closest<HTMLElement>(".note-editor-scroll") ?? document.body;
  document.body.append(menu);
  const more = card.querySelector(".file-card-more") ?? card;
  const anchor = at ? caretAnchor({ left: at.x, right: at.x, top: at.y, bottom: at.y }) : more;
  void place(anchor, menu, scroll, "bottom-end", 4);
  buttons[0]?.focus();
  const keydown = (event: KeyboardEvent) => {
    const index = buttons.indexOf(document.activeElement as HTMLButtonElement);
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      const step = event.key === "ArrowDown" ? 1 : -1;
      buttons[(index + step + buttons.length) % buttons.length]?.focus();
    } else if (event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      close();
      card.focus();
    }
  };
  const outside = (event: Event) => {
    if (!menu.contains(event.target as Node)) close();
  };
  menu.addEventListener("keydown", keydown);
  document.addEventListener("pointerdown", outside, true);
  let closed = false;
  function close() {
    if (closed) return;
    closed = true;
    document.removeEventListener("pointerdown", outside, true);
    menu.remove();
  }
  return close;
}
