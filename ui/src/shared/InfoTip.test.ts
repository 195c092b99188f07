import { createRawSnippet, flushSync, mount, unmount } from "svelte";
import { afterEach, describe, expect, it } from "vitest";
import InfoTip from "./InfoTip.svelte";

let component: ReturnType<typeof mount> | null = null;
afterEach(() => {
  if (component) unmount(component);
  component = null;
  document.body.innerHTML = "";
});

function tip() {
  const shown = new Set<Element>();
  HTMLElement.prototype.showPopover = function () {
    shown.add(this);
  };
  HTMLElement.prototype.hidePopover = function () {
    shown.delete(this);
  };
  const children = createRawSnippet(() => ({ render: () => "<p>说明</p>" }));
  component = mount(InfoTip, { target: document.body, props: { label: "关于此项", children } });
  flushSync();
  const button = document.querySelector("button") as HTMLButtonElement;
  const tooltip = document.querySelector('[role="tooltip"]') as HTMLElement;
  return { button, tooltip, open: () => shown.has(tooltip) };
}

describe("help tip", () => {
  it("names its button and points it at the tooltip", () => {
    const { button, tooltip } = tip();
    expect(button.getAttribute("aria-label")).toBe("关于此项");
    expect(button.getAttribute("aria-describedby")).toBe(tooltip.id);
    expect(button.querySelector('svg[data-icon="info"]')?.getAttribute("width")).toBe("15");
  });

  it("opens on focus and Escape dismisses it until the next focus", () => {
    const { button, open } = tip();
    button.focus();
    flushSync();
    expect(open()).toBe(true);
    const escape = new KeyboardEvent("keydown", { key: "Escape", cancelable: true });
    window.dispatchEvent(escape);
    flushSync();
    expect(escape.defaultPrevented).toBe(true);
    expect(open()).toBe(false);
    button.blur();
    button.focus();
    flushSync();
    expect(open()).toBe(true);
  });

  it("is dismissed by a scroll while only hovered", () => {
    const { button, open } = tip();
    button.dispatchEvent(new Event("pointerenter"));
    flushSync();
    expect(open()).toBe(true);
    window.dispatchEvent(new Event("scroll"));
    flushSync();
    expect(open()).toBe(false);
  });
});
