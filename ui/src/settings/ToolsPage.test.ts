import { flushSync, mount, unmount } from "svelte";
import { afterEach, expect, it, vi } from "vitest";
import { deferred, fakeHost, HostFailure } from "../bridge/test-host";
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

// The page's clipboard: items whose one text type is still to come.
function stubClipboard(write: (items: { types: Promise<Blob> }[]) => Promise<void>) {
  vi.stubGlobal(
    "ClipboardItem",
    class {
      types: Promise<Blob>;
      constructor(data: Record<string, Promise<Blob>>) {
        this.types = data["text/plain"]!;
      }
    },
  );
  vi.stubGlobal("navigator", { clipboard: { write: vi.fn(write) } });
}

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
    write: async (items: { types: Promise<Blob> }[]) => {
      await items[0]!.types;
    },
    shown: `${COPY_FAILED}Agent 安装文件不完整，请重新安装 Pellora 后重试。`,
  },
  {
    name: "a clipboard that refuses the text shows the plain failure",
    answer: () => "prompt",
    write: async () => {
      throw new DOMException("denied", "NotAllowedError");
    },
    shown: COPY_FAILED,
  },
])("$name", async ({ answer, write, shown }) => {
  fakeHost({ agent_installation: answer, ...LINKS });
  stubClipboard(write);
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
  let written = "";
  stubClipboard(async (items) => {
    const blob = await items[0]!.types;
    const reader = new FileReader();
    reader.readAsText(blob);
    await new Promise((done) => (reader.onload = done));
    written = String(reader.result);
  });
  component = mount(ToolsPage, { target: document.body });
  flushSync();
  copyButton().click();
  expect(navigator.clipboard.write).toHaveBeenCalledOnce();
  prompt.resolve("install the skill");
  await vi.waitFor(() => expect(document.body.textContent).toContain("已复制"));
  expect(written).toBe("install the skill");
});
