import { flushSync, mount, unmount } from "svelte";
import { afterEach, expect, it, vi } from "vitest";
import { deferred, fakeHost, HostFailure } from "../bridge/test-host";
import { stubClipboard } from "../shared/clipboard-stub";
import ToolsPage from "./ToolsPage.svelte";

const COPY_FAILED = "未能复制安装提示词，请重试；若仍失败，请重新安装 Pellora。";

const LINKS = {
  link_status: () => ({
    enabled: true,
    configurationError: false,
    generation: 1,
    phase: "none",
    domain: "",
  }),
};

let component: ReturnType<typeof mount> | null = null;
afterEach(() => {
  if (component) unmount(component);
  component = null;
  document.body.innerHTML = "";
  vi.unstubAllGlobals();
});

function copyButton(): HTMLButtonElement {
  const row = [...document.querySelectorAll(".settings-row")].find((r) =>
    r.textContent?.includes("复制 Agent 安装提示词"),
  );
  return row!.querySelector("button")!;
}

it.each([
  {
    name: "a refusal of the host keeps its reason",
    answer: () => {
      throw new HostFailure("Agent 安装文件不完整，请重新安装 Pellora 后重试。");
    },
    refuse: undefined,
    shown: `${COPY_FAILED}Agent 安装文件不完整，请重新安装 Pellora 后重试。`,
  },
  {
    name: "a clipboard that refuses the text shows the plain failure",
    answer: () => "prompt",
    refuse: () => new DOMException("denied", "NotAllowedError"),
    shown: COPY_FAILED,
  },
])("$name", async ({ answer, refuse, shown }) => {
  fakeHost({ agent_installation: answer, ...LINKS });
  stubClipboard(refuse);
  component = mount(ToolsPage, { target: document.body });
  flushSync();
  copyButton().click();
  await vi.waitFor(() => expect(document.body.textContent).toContain(COPY_FAILED));
  const line = [...document.querySelectorAll("*")].find(
    (e) => e.children.length === 0 && e.textContent?.startsWith(COPY_FAILED),
  );
  expect(line?.textContent).toBe(shown);
});

it("asks for the write inside the press, before the host has answered", async () => {
  const prompt = deferred<string>();
  fakeHost({ agent_installation: () => prompt.promise, ...LINKS });
  const { written, write } = stubClipboard();
  component = mount(ToolsPage, { target: document.body });
  flushSync();
  copyButton().click();
  expect(write).toHaveBeenCalledOnce();
  prompt.resolve("install the skill");
  await vi.waitFor(() => expect(document.body.textContent).toContain("已复制"));
  expect(written).toEqual(["install the skill"]);
});
