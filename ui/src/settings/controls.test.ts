import { describe, expect, it } from "vitest";
import { bindingText } from "./binding";
import { confirmationText, parseLimit } from "./limit";
import { statusLine, updateAction } from "./update-view";
import type { UpdateStatus } from "../shared/update-record";

const press = (
  code: string,
  mods: Partial<Record<"ctrl" | "alt" | "shift" | "meta", boolean>>,
) => ({
  code,
  ctrlKey: !!mods.ctrl,
  altKey: !!mods.alt,
  shiftKey: !!mods.shift,
  metaKey: !!mods.meta,
});

describe("binding texts", () => {
  it.each([
    ["F9", {}, null],
    ["F9", { shift: true }, "Shift+F9"],
    ["F9", { meta: true, alt: true, ctrl: true }, "Ctrl+Alt+Super+F9"],
    ["Backquote", { ctrl: true }, "Ctrl+Backquote"],
    ["F25", { ctrl: true }, null],
    ["IntlBackslash", { ctrl: true }, null],
    ["Numpad7", { alt: true }, "Alt+Numpad7"],
  ])("%s with %o gives %s", (code, mods, expected) => {
    expect(bindingText(press(code, mods))).toBe(expected);
  });
});

describe("clipboard history limit", () => {
  it.each([
    ["500", 500],
    ["100", 100],
    ["5000", 5000],
    ["99", null],
    ["5001", null],
    ["250.5", null],
    ["", null],
  ])("%s reads as %s", (text, expected) => expect(parseLimit(text)).toBe(expected));

  it("names what a lower limit removes", () => {
    const settings = { limit: 1000, count: 800 };
    expect(confirmationText({ limit: 500, settings, removeCount: 300 })).toEqual({
      title: "将上限改为 500 条？",
      text: "将永久清理最久未复制或使用的 300 条历史，无法恢复。原文件和便笺不受影响。",
      confirm: "清理并保存",
    });
    expect(confirmationText({ limit: 900, settings, removeCount: 0 }).confirm).toBe("确认保存");
  });
});

describe("update page", () => {
  const status = (patch: Partial<UpdateStatus>): UpdateStatus => ({
    phase: "idle",
    version: null,
    notes: null,
    bytes: null,
    downloaded: null,
    error: null,
    automatic: true,
    configurationError: false,
    ...patch,
  });

  it("shows the download progress and size", () => {
    const downloading = status({ phase: "downloading", bytes: 3000, downloaded: 1500 });
    expect(statusLine(downloading)?.text).toBe("正在下载 · 50%");
    expect(statusLine(status({ phase: "downloading" }))?.text).toBe("正在下载 · 0%");
    const available = status({ phase: "available", bytes: 5_347_738, notes: "修复" });
    expect(statusLine(available)).toEqual({ text: "5.1 MiB · 修复", hint: "可稍后再下载" });
  });

  it("offers the action of the phase", () => {
    expect(updateAction(status({ phase: "ready" }), false)).toBe("install");
    expect(updateAction(status({ phase: "available" }), true)).toBe("download");
    expect(updateAction(status({ phase: "preparing" }), true)).toBeNull();
    expect(statusLine(status({ phase: "preparing" }))?.text).toBe("正在等待输入完成并保存…");
    expect(updateAction(null, false)).toBe("check");
  });
});
