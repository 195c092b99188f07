import { describe, expect, it } from "vitest";
import { keyAction, type KeyContext } from "./keys";

const context: KeyContext = {
  busy: false,
  queryEmpty: true,
  focused: true,
  inSearch: true,
  onButton: false,
  composing: false,
  sinceComposition: 1000,
  held: false,
};
const press = (init: KeyboardEventInit, c: Partial<KeyContext> = {}) =>
  keyAction(new KeyboardEvent("keydown", init), { ...context, ...c });

describe("keys", () => {
  it.each([
    [{ key: "Enter" }, { kind: "use", mode: "paste" }],
    [
      { key: "Enter", shiftKey: true },
      { kind: "use", mode: "plain" },
    ],
    [
      { key: "c", code: "KeyC", ctrlKey: true },
      { kind: "use", mode: "copy" },
    ],
    [
      { key: "3", code: "Digit3", ctrlKey: true },
      { kind: "row", index: 2 },
    ],
    [
      { key: "0", code: "Numpad0", ctrlKey: true },
      { kind: "row", index: 9 },
    ],
    [{ key: "F4" }, { kind: "preview" }],
    [
      { key: "ArrowDown", shiftKey: true },
      { kind: "move", step: 1, extend: true, add: false },
    ],
    [{ key: "Escape" }, { kind: "escape" }],
  ])("%o asks for %o", (init, action) => {
    expect(press(init)).toEqual(action);
  });

  it("ignores composition, repeats and Alt, and swallows keys while busy", () => {
    expect(press({ key: "Enter" }, { composing: true })).toBeNull();
    expect(press({ key: "Enter" }, { sinceComposition: 20 })).toBeNull();
    expect(press({ key: "Enter", repeat: true }, { held: true })).toBeNull();
    expect(press({ key: "Enter", altKey: true })).toBeNull();
    expect(press({ key: "Enter" }, { onButton: true })).toBeNull();
    expect(press({ key: "Enter" }, { busy: true })).toEqual({ kind: "swallow" });
    expect(press({ key: "Escape" }, { busy: true })).toEqual({ kind: "escape" });
    expect(press({ key: "End" }, { queryEmpty: false })).toBeNull();
    expect(press({ key: "x" }, { inSearch: false })).toEqual({ kind: "type" });
  });

  it("takes a press called a repeat as a first press when the key was not held here", () => {
    // The release of the Enter that pasted went to the target window.
    expect(press({ key: "Enter", repeat: true })).toEqual({ kind: "use", mode: "paste" });
    expect(press({ key: "2", code: "Digit2", ctrlKey: true, repeat: true })).toEqual({
      kind: "row",
      index: 1,
    });
    expect(
      press({ key: "2", code: "Digit2", ctrlKey: true, repeat: true }, { held: true }),
    ).toBeNull();
  });
});
