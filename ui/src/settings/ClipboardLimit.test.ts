import { flushSync, mount, unmount } from "svelte";
import { afterEach, expect, it, vi } from "vitest";
import { fakeHost } from "../bridge/test-host";
import ClipboardLimit from "./ClipboardLimit.svelte";

let component: ReturnType<typeof mount> | null = null;
afterEach(() => {
  if (component) unmount(component);
  component = null;
  document.body.innerHTML = "";
  vi.unstubAllGlobals();
});

it("asks before lowering the limit and asks again when the history changed", async () => {
  let count = 800;
  const host = fakeHost({
    clipboard_settings: () => ({ limit: 1000, count }),
    clipboard_configure: (args) => {
      const { limit, confirmed } = args as { limit: number; confirmed: unknown };
      const current = { limit: 1000, count };
      if (JSON.stringify(confirmed) === JSON.stringify(current)) {
        return { settings: { limit, count: Math.min(count, limit) }, saved: true, removeCount: 0 };
      }
      return { settings: current, saved: false, removeCount: Math.max(0, count - limit) };
    },
  });
  component = mount(ClipboardLimit, { target: document.body });
  const field = await vi.waitFor(() => {
    const input = document.querySelector<HTMLInputElement>("input[type=number]");
    expect(input?.value).toBe("1000");
    return input!;
  });
  const save = () => document.querySelector<HTMLButtonElement>("button[type=submit]")!;
  for (const text of ["99", "5001", "250.5", "1000"]) {
    field.value = text;
    field.dispatchEvent(new Event("input", { bubbles: true }));
    flushSync();
    expect(save().disabled).toBe(true);
  }
  field.value = "500";
  field.dispatchEvent(new Event("input", { bubbles: true }));
  flushSync();
  expect(save().disabled).toBe(false);
  save().click();
  await vi.waitFor(() => expect(host.named("clipboard_configure")).toHaveLength(1));
  const confirmation = () => {
    const found = document.querySelector("[aria-label=确认降低历史上限]");
    if (!found) throw new Error("no confirmation");
    return found;
  };
  const group = await vi.waitFor(confirmation);
  expect(group.textContent).toContain("将永久清理最久未复制或使用的 300 条历史");
  expect(document.activeElement?.textContent?.trim()).toBe("清理并保存");

  count = 820;
  (document.activeElement as HTMLButtonElement).click();
  await vi.waitFor(() =>
    expect(document.body.textContent).toContain("历史数量已变化，请重新确认。"),
  );
  confirmation();
  expect(document.body.textContent).toContain("320 条历史");
  document.querySelector<HTMLButtonElement>(".confirm .danger")!.click();
  await vi.waitFor(() => expect(document.body.textContent).toContain("已保存"));
  expect(host.named("clipboard_configure").at(-1)?.args).toEqual({
    limit: 500,
    confirmed: { limit: 1000, count: 820 },
  });
});
