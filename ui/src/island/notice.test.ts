import { afterEach, describe, expect, it, vi } from "vitest";
import { Notice, NOTICE_MS } from "./notice";

afterEach(() => vi.useRealTimers());

describe("island notice", () => {
  it("shows for 5 s, and a newer notice replaces it and starts the time again", () => {
    vi.useFakeTimers();
    const changed = vi.fn();
    const notice = new Notice(changed);
    notice.show("已收集到新页");
    vi.advanceTimersByTime(NOTICE_MS - 1000);
    notice.show("请完成当前输入或操作后再收集");
    vi.advanceTimersByTime(NOTICE_MS - 1);
    expect(notice.text).toBe("请完成当前输入或操作后再收集");
    vi.advanceTimersByTime(1);
    expect(notice.text).toBe("");
    expect(changed).toHaveBeenCalledTimes(3);
  });
});
