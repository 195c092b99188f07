import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { entrance } from "./motion";

let reduced = false;
let element: HTMLElement;
let animations: Array<{
  frames: Keyframe[];
  options: KeyframeAnimationOptions;
  cancel: () => void;
}>;

beforeEach(() => {
  reduced = false;
  animations = [];
  vi.stubGlobal("matchMedia", () => ({
    get matches() {
      return reduced;
    },
    addEventListener() {},
    removeEventListener() {},
  }));
  element = document.createElement("div");
  element.animate = ((frames: Keyframe[], options: KeyframeAnimationOptions) => {
    const animation = { frames, options, cancel: vi.fn(), playState: "running" };
    animations.push(animation);
    return animation as unknown as Animation;
  }) as typeof element.animate;
});
afterEach(() => {
  delete document.documentElement.dataset.animations;
  vi.unstubAllGlobals();
});

describe("entrance", () => {
  it("plays on attach and again only for a new key", () => {
    const action = entrance(element, "a");
    expect(animations).toHaveLength(1);
    expect(animations[0]?.frames[0]).toEqual({ opacity: "0.72", transform: "translateY(5px)" });
    expect(animations[0]?.options).toMatchObject({ duration: 190 });
    action.update("a");
    expect(animations).toHaveLength(1);
    action.update("b");
    expect(animations).toHaveLength(2);
    expect(animations[0]?.cancel).toHaveBeenCalled();
    action.destroy();
    expect(animations[1]?.cancel).toHaveBeenCalled();
  });

  it("is short and does not move under reduced motion", () => {
    reduced = true;
    entrance(element, 1, "translateX(8px)");
    expect(animations[0]?.frames[0]).toMatchObject({ transform: "none" });
    expect(animations[0]?.options).toMatchObject({ duration: 60 });
  });

  it("does not run with animations switched off", () => {
    document.documentElement.dataset.animations = "false";
    entrance(element, 1).update(2);
    expect(animations).toHaveLength(0);
  });
});
