import { flushSync, mount, unmount } from "svelte";
import { afterEach, expect, it, vi } from "vitest";
import { fakeHost, HostFailure } from "../bridge/test-host";
import { stubClipboard } from "../shared/clipboard-stub";
import AddPanel from "./AddPanel.svelte";

let component: ReturnType<typeof mount> | null = null;
afterEach(() => {
  if (component) unmount(component);
  component = null;
  document.body.innerHTML = "";
  vi.unstubAllGlobals();
});

function button(text: string): HTMLButtonElement {
  const found = [...document.querySelectorAll("button")].find((b) => b.textContent?.includes(text));
  if (!found) throw new Error(`no button "${text}"`);
  return found;
}

// The agent view copies the animation skill's prompt; a refusal of the host keeps its reason
// after the view's own sentence, any other failure shows the sentence alone.
it.each([
  {
    name: "a copied prompt turns the button into 已复制",
    answer: () => "prompt",
    refuse: undefined,
    button: "已复制",
    alert: null,
  },
  {
    name: "a refusal of the host keeps its reason",
    answer: () => {
      throw new HostFailure("Agent 安装文件不完整，请重新安装 Pellora 后重试。");
    },
    refuse: undefined,
    button: "复制 Skill 安装指令",
    alert: "未能复制，请重试。Agent 安装文件不完整，请重新安装 Pellora 后重试。",
  },
  {
    name: "a clipboard that refuses the text shows the plain failure",
    answer: () => "prompt",
    refuse: () => new DOMException("denied", "NotAllowedError"),
    button: "复制 Skill 安装指令",
    alert: "未能复制，请重试。",
  },
])("$name", async ({ answer, refuse, button: shown, alert }) => {
  const asked: unknown[] = [];
  fakeHost({
    agent_installation: (args: unknown) => {
      asked.push(args);
      return answer();
    },
  });
  const { written } = stubClipboard(refuse);
  vi.stubGlobal(
    "ResizeObserver",
    class {
      observe() {}
      disconnect() {}
    },
  );
  const anchor = document.body.appendChild(document.createElement("button"));
  component = mount(AddPanel, {
    target: document.body,
    props: { anchor, disabled: false, onclose() {}, onimport() {}, onemoji() {} },
  });
  flushSync();
  button("用 Agent 制作动画").click();
  await vi.waitFor(() => button("复制 Skill 安装指令"));
  expect(document.body.textContent).toContain(
    "把安装指令发给你的 Agent，再告诉它想做什么动画。做好后，就能在「我的图标」里选用。",
  );
  button("复制 Skill 安装指令").click();
  await vi.waitFor(() => expect(asked).toEqual([{ bundle: "animation" }]));
  await vi.waitFor(() => {
    expect(document.querySelector(".settings-alert")?.textContent ?? null).toBe(alert);
    expect(button(shown)).toBeTruthy();
  });
  if (!alert) expect(written).toEqual(["prompt"]);
});
