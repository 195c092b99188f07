import { flushSync, mount, unmount } from "svelte";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { fakeHost, HostFailure, sessionInfo, type Handler } from "../bridge/test-host";
import { defaultAppearance } from "../shared/appearance-record";
import SettingsApp from "./SettingsApp.svelte";

let component: ReturnType<typeof mount> | null = null;
// The content's scrolls, which the test environment doesn't perform.
let scrolls: (number | undefined)[] = [];
beforeEach(() => {
  scrolls = [];
  Element.prototype.scrollTo = (options?: ScrollToOptions | number) => {
    scrolls.push(typeof options === "object" ? options.top : undefined);
  };
  vi.stubGlobal("CSS", { escape: (text: string) => text });
});
afterEach(() => {
  delete (Element.prototype as Partial<Element>).scrollTo;
  if (component) unmount(component);
  component = null;
  document.body.innerHTML = "";
  vi.unstubAllGlobals();
});

const entry = {
  pageId: "d1",
  title: "旧想法",
  summary: "",
  revision: 2,
  date: 0,
  from: "archived",
  thumbnail: null,
};

function open(search: string, handlers: Record<string, Handler> = {}) {
  history.replaceState(null, "", `/index.html?window=settings${search}`);
  const host = fakeHost({
    "plugin:app|version": () => "0.2.0",
    settings_info: () => ({}),
    session_info: () => sessionInfo({ window: "settings" }),
    organization_list: () => ({ items: [entry], more: false }),
    organization_page: () => ({ ...entry, schemaVersion: 1, document: { type: "doc" } }),
    close_window: () => null,
    system_status: () => ({
      bindings: { reveal: "", collect: "", clipboard: "" },
      active: [],
      errors: [],
      autostart: false,
      autostartAllowed: true,
      collections: 0,
      startup: null,
    }),
    system_shortcut_recording: () => null,
    appearance_get: () => ({ ...defaultAppearance, revision: 1 }),
    "plugin:window|is_maximized": () => false,
    ...handlers,
  });
  component = mount(SettingsApp, { target: document.body });
  return host;
}

const heading = () => document.querySelector("h1")?.textContent;
const press = (key: string) =>
  window.dispatchEvent(new KeyboardEvent("keydown", { key, cancelable: true, bubbles: true }));

describe("settings window", () => {
  it("opens recently deleted from the address and leaves it with Escape", async () => {
    const host = open("&section=deleted");
    await vi.waitFor(() => expect(document.querySelector("[data-page-id=d1]")).not.toBeNull());
    expect(heading()).toBe("最近删除");
    expect(document.body.textContent).toContain("保留 30 天，到期自动清理。");
    expect(host.named("organization_list")[0]?.args).toEqual({
      state: "deleted",
      query: "",
      offset: 0,
    });
    expect(document.querySelector(".date")?.textContent).toContain("原归档页");
    press("Escape");
    flushSync();
    expect(heading()).toBe("隐私与数据");
    await vi.waitFor(() => expect(document.querySelector(".path")?.textContent).toBe("/data/root"));
    // The privacy page's button opens the archive as a fresh view, from the top.
    scrolls.length = 0;
    document.querySelector<HTMLElement>("#setting-archived")!.click();
    await vi.waitFor(() => expect(host.named("organization_list")).toHaveLength(2));
    expect(heading()).toBe("已归档");
    expect(host.named("organization_list")[1]?.args).toMatchObject({ state: "archived" });
    expect(scrolls).toEqual([0]);
  });

  it("follows a navigate event into the archive reader", async () => {
    const host = open("&section=general");
    await vi.waitFor(() => expect(heading()).toBe("通用"));
    host.emit("settings-navigate", { section: "archived", pageId: "d1" });
    await vi.waitFor(() => expect(document.querySelector(".reader-title")).not.toBeNull());
    expect(heading()).toBe("已归档");
    expect(host.named("settings_info").length).toBe(2);
  });

  it("opens the reader at the top of the content and returns to the list's place", async () => {
    open("&section=archived");
    const entry = await vi.waitFor(() => {
      const found = document.querySelector<HTMLElement>("[data-page-id=d1]");
      expect(found).not.toBeNull();
      return found!;
    });
    const main = document.querySelector<HTMLElement>(".settings-main")!;
    main.scrollTop = 900;
    scrolls.length = 0;
    entry.click();
    await vi.waitFor(() => expect(document.activeElement?.className).toContain("reader-title"));
    expect(scrolls).toEqual([0]);
    press("Escape");
    await vi.waitFor(() => expect(document.activeElement?.getAttribute("data-page-id")).toBe("d1"));
    expect(scrolls).toEqual([0, 900]);
  });

  it("clears a search with the first Escape and closes the window with the second", async () => {
    const host = open("&section=licenses");
    await vi.waitFor(() => expect(heading()).toBe("开源许可"));
    const field = document.querySelector<HTMLInputElement>("nav input")!;
    field.value = "快捷键 收集";
    field.dispatchEvent(new Event("input", { bubbles: true }));
    flushSync();
    const results = [...document.querySelectorAll("#settings-search-results .name")];
    expect(results.map((r) => r.textContent)).toEqual(["剪贴板快速收集快捷键"]);
    press("Escape");
    flushSync();
    expect(document.querySelector("#settings-search-results")).toBeNull();
    press("Escape");
    flushSync();
    expect(heading()).toBe("关于与更新");
    press("Escape");
    await vi.waitFor(() => expect(host.named("close_window")).toHaveLength(1));
  });

  it("says so when its own close button cannot close the window", async () => {
    const host = open("&section=general", {
      close_window: () => {
        throw new HostFailure("窗口尚未就绪");
      },
    });
    await vi.waitFor(() => expect(heading()).toBe("通用"));
    document.querySelector<HTMLButtonElement>("[aria-label=关闭设置]")!.click();
    await vi.waitFor(() =>
      expect(document.querySelector(".window-buttons [role=alert]")?.textContent).toBe(
        "无法操作窗口，请重试。",
      ),
    );
    expect(host.named("close_window")).toHaveLength(1);
  });
});
