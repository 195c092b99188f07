import { mount, unmount } from "svelte";
import { describe, expect, it } from "vitest";
import Icon from "./Icon.svelte";
import { iconElement, iconNames, iconPath } from "./icons";

describe("icons", () => {
  it("has the 39 names, each with a drawing", () => {
    expect(iconNames).toHaveLength(39);
    for (const name of iconNames) expect(iconPath(name)).toMatch(/^M/);
  });

  it("builds the same element as the component", () => {
    const target = document.createElement("div");
    const component = mount(Icon, { target, props: { name: "grip", size: 20 } });
    const fromComponent = target.querySelector("svg");
    const built = iconElement("grip", 20);
    expect(built.namespaceURI).toBe("http://www.w3.org/2000/svg");
    for (const attribute of ["data-icon", "width", "stroke-width", "aria-hidden", "viewBox"]) {
      expect(built.getAttribute(attribute)).toBe(fromComponent?.getAttribute(attribute));
    }
    expect(built.getAttribute("stroke-width")).toBe("2.8");
    expect(built.querySelector("path")?.getAttribute("d")).toBe(iconPath("grip"));
    unmount(component);
  });

  it("draws nothing for an unknown name", () => {
    const built = iconElement("toString");
    expect(built.getAttribute("width")).toBe("16");
    expect(built.getAttribute("stroke-width")).toBe("1.8");
    expect(built.querySelector("path")?.getAttribute("d")).toBe("");
  });
});
