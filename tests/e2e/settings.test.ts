// The settings window through the real program: every category and the search, controls that
// change the running application, the archive browser, and how it looks at its default and its
// smallest size.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { RunningApp } from "./lib/app.ts";
import { switchToWindow } from "./lib/driver.ts";
import { focusWindow, key, typeText } from "./lib/input.ts";
import { callHost } from "./lib/page.ts";
import { pelloraBuilt } from "./lib/pellora.ts";
import { Rig } from "./lib/rig.ts";
import { screenshot, windowShot } from "./lib/shots.ts";
import { clickElement, element, waitForShown, type ShownWindow } from "./lib/views.ts";
import { waitFor } from "./lib/wait.ts";
import { check } from "./lib/exec.ts";

const skip = pelloraBuilt() ? false : "pellora is not built";

const CATEGORIES = [
  ["appearance", "外观"],
  ["general", "通用"],
  ["position", "位置与窗口"],
  ["editing", "便笺与编辑"],
  ["interaction", "交互与快捷键"],
  ["tools", "快捷动作与工具"],
  ["privacy", "隐私与数据"],
  ["about", "关于与更新"],
] as const;

describe("settings window", { skip }, () => {
  let rig: Rig;
  let app: RunningApp;
  let win: ShownWindow;

  const heading = async () => (await element(app.driver, "h1")).getText();
  const click = async (css: string) =>
    clickElement(rig.display, win.box, await element(app.driver, css));
  // The lazy view has loaded and the fonts are ready.
  const settled = () =>
    waitFor("the settings view to settle", async () =>
      app.driver.executeScript(
        `return document.fonts.status === "loaded" &&
           document.querySelector("main")?.getAttribute("aria-busy") === "false";`,
      ),
    );
  const shot = (name: string) => windowShot(rig.display, win.id, `settings-${name}`);
  const host = async (name: string, args: unknown = {}) => {
    const answer = await callHost(app.driver, name, args);
    assert.equal(answer.status, 200, `${name}: ${answer.text}`);
    return JSON.parse(answer.text || "null");
  };

  before(async () => {
    rig = await Rig.start({ compositor: true });
    app = await RunningApp.start(rig);
    await switchToWindow(app.driver, "main");
    await host("settings_open", { section: "general" });
    await switchToWindow(app.driver, "settings");
    const pid = await app.pellora.program.pid();
    win = await waitForShown(rig.display, pid, (w) => w.title === "Pellora · 设置", "settings");
  });
  after(async () => {
    await app?.stop();
    await rig?.stop();
  });

  test("every category shows its heading and contents", async () => {
    await waitFor("the general heading", async () => (await heading()) === "通用");
    for (const [id, name] of CATEGORIES) {
      const buttons = await app.driver.findElements(By.css("nav .category"));
      const index = CATEGORIES.findIndex(([other]) => other === id);
      await clickElement(rig.display, win.box, buttons[index]);
      await waitFor(`the ${name} heading`, async () => (await heading()) === name);
      await settled();
      await shot(`category-${id}`);
    }
  });

  test("the search finds settings and locates the chosen one", async () => {
    const field = await element(app.driver, "nav input[role=combobox]");
    await click("nav .category");
    await key(rig.display, "ctrl+f");
    await waitFor("the search field focused", async () =>
      app.driver.executeScript(
        `return document.activeElement?.getAttribute("role") === "combobox";`,
      ),
    );
    await field.sendKeys("快捷键");
    const names = async () =>
      Promise.all(
        (await app.driver.findElements(By.css("#settings-search-results .name"))).map((n) =>
          n.getText(),
        ),
      );
    await waitFor("shortcut results", async () => (await names()).includes("剪贴板快速收集快捷键"));
    await shot("search-results");
    await field.sendKeys(" 收集");
    await waitFor("one result", async () => (await names()).join() === "剪贴板快速收集快捷键");
    await field.sendKeys("\uE007");
    await waitFor("the interaction heading", async () => (await heading()) === "交互与快捷键");
    const focused = await waitFor("the located shortcut row", async () =>
      app.driver.executeScript(
        `return document.activeElement?.closest("#setting-collect-shortcut") ? true : undefined;`,
      ),
    );
    assert.equal(focused, true);
    await settled();
    await shot("located-shortcut");
    await field.sendKeys("没有这种设置");
    await element(app.driver, ".empty strong");
    await key(rig.display, "Escape");
    await waitFor("a cleared search", async () => (await field.getAttribute("value")) === "");
  });

  test("the appearance page chooses icons and keeps emoji in the library", async () => {
    const buttons = await app.driver.findElements(By.css("nav .category"));
    await clickElement(rig.display, win.box, buttons[0]);
    await click("#setting-icon-motion [role=tab]:nth-child(1)");
    await click("#setting-icon .pick.wide");
    await waitFor("an animated icon in the host", async () => {
      const record = await host("appearance_get");
      return record.icon.kind === "animated";
    });
    await settled();
    await app.driver.executeScript(`document.getElementById("setting-icon").scrollIntoView()`);
    await shot("appearance-animated");
    // The light style and a light icon colour, whose glyphs stand on a dark backdrop.
    await click("#setting-material [role=radio]:nth-child(2)");
    await waitFor("the light theme in the host", async () => {
      const record = await host("appearance_get");
      return record.theme === "light" && record.material === "black";
    });
    await click("#setting-icon-motion [role=tab]:nth-child(2)");
    await click("#setting-icon .swatch[aria-label=向日葵]");
    await waitFor("the icon colour in the host", async () => {
      return (await host("appearance_get")).iconColor === "#E9B846";
    });
    await element(app.driver, ".glyphs.backdrop");
    await settled();
    await app.driver.executeScript(`document.getElementById("setting-icon").scrollIntoView()`);
    await shot("appearance-light");
    await click("#setting-material [role=radio]:nth-child(1)");
    await click("#setting-icon-motion [role=tab]:nth-child(3)");
    await click(".tile.add");
    await click("[data-choice=emoji]");
    const field = await element(app.driver, ".add-panel input");
    // WebDriver types no characters beyond the basic plane; the field takes the text as pasted.
    await app.driver.executeScript(
      `arguments[0].value = "🐱"; arguments[0].dispatchEvent(new Event("input"));`,
      field,
    );
    await shot("appearance-add-emoji");
    await click(".add-panel .settings-button.emphasis");
    await element(app.driver, ".editor");
    await shot("appearance-editor");
    await click(".editor .foot .settings-button.emphasis");
    await waitFor("the emoji as the island icon", async () => {
      const record = await host("appearance_get");
      return record.icon.kind === "library";
    });
    await element(app.driver, ".tile.current");
    await settled();
    await shot("appearance-library");
  });

  test("a control changes the running application", async () => {
    await click("nav .category:nth-of-type(1)");
    const buttons = await app.driver.findElements(By.css("nav .category"));
    await clickElement(rig.display, win.box, buttons[4]);
    const before = await host("appearance_get");
    await click("#setting-motion [role=switch]");
    await waitFor("animations off in the host", async () => {
      const now = await host("appearance_get");
      return now.animations === !before.animations && now.revision > before.revision;
    });
    const shown = await (
      await element(app.driver, "#setting-motion [role=switch]")
    ).getAttribute("aria-checked");
    assert.equal(shown, String(!before.animations));
    await click("#setting-motion [role=switch]");
    await waitFor("animations back", async () => (await host("appearance_get")).animations);
  });

  test("the agent's install texts are copied to the clipboard, whole and unclipped", async () => {
    const clipboard = () =>
      check("xclip", ["-selection", "clipboard", "-o", "-t", "UTF8_STRING"], {
        env: rig.display.env,
      }).catch(() => "");
    const copied = (what: string, expected: string) =>
      waitFor(what, async () => ((await clipboard()) === expected ? true : null));
    const buttons = await app.driver.findElements(By.css("nav .category"));
    await clickElement(rig.display, win.box, buttons[5]);
    await click('#setting-agent button[aria-label="复制 Agent 安装提示词"]');
    await copied("the agent prompt on the clipboard", await host("agent_installation"));
    await element(app.driver, "#setting-agent .copied");

    await clickElement(rig.display, win.box, buttons[0]);
    await click(".tile.add");
    await click('.add-panel [data-choice="agent"]');
    const skill = await element(app.driver, ".add-panel > .settings-button");
    const inside = await app.driver.executeScript<boolean>(
      `const b = arguments[0].getBoundingClientRect();
       const p = arguments[0].parentElement.getBoundingClientRect();
       const drawn = getComputedStyle(arguments[0]).backgroundColor !== "rgba(0, 0, 0, 0)";
       return drawn && b.left >= p.left && b.right <= p.right && arguments[0].scrollWidth <= b.width;`,
      skill,
    );
    assert.ok(inside, "the skill button is drawn whole inside its popover");
    await shot("appearance-skill-copy");
    await clickElement(rig.display, win.box, skill);
    await copied(
      "the skill command on the clipboard",
      await host("agent_installation", {
        bundle: "animation",
      }),
    );
    assert.equal(await skill.getText(), "已复制");
    await key(rig.display, "Escape");
  });

  test("the history limit, the link prompt and the update check reach their services", async () => {
    const buttons = await app.driver.findElements(By.css("nav .category"));
    await clickElement(rig.display, win.box, buttons[6]);
    const limit = "#setting-clipboard-limit input";
    const typeLimit = async (value: string) => {
      await click(limit);
      await key(rig.display, "ctrl+a");
      await typeText(rig.display, value);
      await key(rig.display, "Return");
    };
    await waitFor("the history settings", async () =>
      (await element(app.driver, limit)).isEnabled(),
    );
    const start = await host("clipboard_settings");
    await typeLimit(String(start.limit + 500));
    await waitFor("the raised limit in the host", async () => {
      return (await host("clipboard_settings")).limit === start.limit + 500;
    });
    // Lowering asks first; the confirmation saves it.
    await typeLimit(String(start.limit));
    await element(app.driver, "#setting-clipboard-limit .confirm");
    await shot("history-confirm");
    await click("#setting-clipboard-limit .confirm .settings-button:last-child");
    await waitFor("the limit back in the host", async () => {
      return (await host("clipboard_settings")).limit === start.limit;
    });

    await clickElement(rig.display, win.box, buttons[5]);
    const links = await host("link_status");
    await click("#setting-links [role=switch]");
    await waitFor("the link prompt switched in the host", async () => {
      return (await host("link_status")).enabled === !links.enabled;
    });
    await click("#setting-links [role=switch]");
    await waitFor("the link prompt back", async () => {
      return (await host("link_status")).enabled === links.enabled;
    });

    // This run has no feed: the page's check names the configuration, as the host does.
    await clickElement(rig.display, win.box, buttons[7]);
    await click("#setting-updates .settings-row button.settings-button");
    await waitFor("the check's message", async () => {
      const alerts = await app.driver.findElements(By.css("#setting-updates [role=alert]"));
      return alerts.length > 0 && (await alerts[0].getText()) === "无法配置更新服务";
    });
    assert.equal((await host("update_status")).error, "无法配置更新服务");
    await settled();
    await shot("updates-unconfigured");
  });

  test("a shortcut is recorded from the keyboard and a reserved one is refused", async () => {
    const buttons = await app.driver.findElements(By.css("nav .category"));
    await clickElement(rig.display, win.box, buttons[4]);
    await click("#setting-collect-shortcut button");
    await element(app.driver, "#setting-collect-shortcut .keys-button.recording");
    await key(rig.display, "ctrl+c");
    const refusal = await element(app.driver, "#setting-collect-shortcut .row-alert");
    assert.match(await refusal.getText(), /^未能应用，之前的有效设置保持不变。/);
    await shot("shortcut-refused");
    await key(rig.display, "ctrl+alt+shift+k");
    await waitFor("the new binding in the host", async () => {
      const status = await host("system_status");
      return status.bindings.collect === "Ctrl+Alt+Shift+KeyK";
    });
    await element(app.driver, "#setting-collect-shortcut .keys-button:not(.recording)");
    await shot("shortcut-saved");
    await click("#setting-collect-shortcut .clear");
    await waitFor("the binding cleared", async () => {
      const status = await host("system_status");
      return status.bindings.collect === "";
    });
  });

  test("an archived page is read, moved back and the move undone", async () => {
    await switchToWindow(app.driver, "main");
    const index = await waitFor("the first daily page", async () => {
      const read = await host("storage_index");
      return read.pages.length > 0 ? read : undefined;
    });
    const stored = await host("storage_page", { id: index.pages[0].pageId });
    const text = "散步、读书，还有一个新想法。";
    const receipt = await host("storage_save", {
      requestId: crypto.randomUUID(),
      page: {
        ...stored,
        revision: stored.revision + 1,
        title: "周末",
        document: {
          type: "doc",
          // Block ids as the island writes them, so that opening the page changes nothing.
          content: [
            {
              type: "paragraph",
              attrs: { blockId: crypto.randomUUID() },
              content: [{ type: "text", text }],
            },
          ],
        },
      },
    });
    const page = { pageId: stored.pageId, revision: receipt.revision };
    await host("organization_apply", {
      change: {
        kind: "move",
        id: page.pageId,
        revision: page.revision,
        from: "daily",
        to: "archived",
        blank: crypto.randomUUID(),
      },
      silent: true,
    });
    await switchToWindow(app.driver, "settings");
    const buttons = await app.driver.findElements(By.css("nav .category"));
    await clickElement(rig.display, win.box, buttons[6]);
    await click("#setting-archived");
    await waitFor("the archive heading", async () => (await heading()) === "已归档");
    const entry = await element(app.driver, `[data-page-id="${page.pageId}"]`);
    await settled();
    await shot("archive-list");
    await clickElement(rig.display, win.box, entry);
    await element(app.driver, ".reader-title");
    await waitFor("the page to load", async () =>
      app.driver.executeScript(`return !document.querySelector(".reader .loading");`),
    );
    const shownText = await (await element(app.driver, ".read-only-page")).getText();
    assert.equal(shownText, text);
    await shot("archive-reader");
    const feedback = (text: string) =>
      waitFor(`the feedback ${text}`, async () => {
        const found = await app.driver.findElements(By.css(".feedback span"));
        return found.length > 0 && (await found[0].getText()) === text;
      });
    const openReader = async () => {
      await clickElement(
        rig.display,
        win.box,
        await element(app.driver, `[data-page-id="${page.pageId}"]`),
      );
      await waitFor("the page to load", async () =>
        app.driver.executeScript(`return !document.querySelector(".reader .loading");`),
      );
    };
    // Delete from the reader's menu, then undo: the page is back in the archive.
    await click("[data-reader-menu-button]");
    await click(".menu-list [role=menuitem]");
    await feedback("已移到最近删除");
    await shot("archive-deleted");
    await click(".feedback .link-button");
    await feedback("已撤销");
    await openReader();
    // Moving back to the daily list opens the page in the island, and can be undone too.
    await click(".reader .settings-button.emphasis");
    await feedback("已移回日常便笺");
    await element(app.driver, ".empty strong");
    await shot("archive-moved");
    await switchToWindow(app.driver, "main");
    await waitFor("the island on the page moved back", async () =>
      app.driver.executeScript(
        `return document.querySelector(".note-title")?.value === "周末" &&
           document.querySelector(".ProseMirror")?.textContent === ${JSON.stringify(text)};`,
      ),
    );
    await screenshot(rig.display, "settings-island-moved-back");
    // The island covers the bar now, so the undo is pressed through the page.
    await switchToWindow(app.driver, "settings");
    await app.driver.executeScript(`document.querySelector(".feedback .link-button").click();`);
    await feedback("已撤销");
    await element(app.driver, `[data-page-id="${page.pageId}"]`);
    await switchToWindow(app.driver, "main");
    const daily = await host("storage_index");
    assert.ok(!daily.pages.some((p: { pageId: string }) => p.pageId === page.pageId));
    // The island now covers the heading; the settings window takes the keyboard back.
    await switchToWindow(app.driver, "settings");
    await focusWindow(rig.display, win.id);
    await key(rig.display, "Escape");
    await waitFor("back on privacy", async () => (await heading()) === "隐私与数据");
  });

  test("the licences name the shipped components with their notices", async () => {
    const buttons = await app.driver.findElements(By.css("nav .category"));
    await clickElement(rig.display, win.box, buttons[7]);
    await click("#setting-licenses button");
    await waitFor("the licences heading", async () => (await heading()) === "开源许可");
    const names = await waitFor("the notices", async () => {
      const found = await app.driver.findElements(By.css("details .name"));
      return found.length > 5 ? Promise.all(found.map((n) => n.getText())) : undefined;
    });
    const shipped = ["svelte", "@tiptap/core", "SQLite", "WebKitGTK", "libcurl", "libarchive"];
    for (const name of [...shipped, "libsodium", "emojibase-data"])
      assert.ok(names.includes(name), name);
    await click("details summary");
    await settled();
    await shot("licenses");
  });

  test("looks whole at the smallest size", async () => {
    await check("xdotool", ["windowsize", win.id, "420", "400"], { env: rig.display.env });
    await waitFor("the small window", async () =>
      app.driver.executeScript(`return innerWidth <= 430 && innerHeight <= 410;`),
    );
    for (const index of [0, 2, 4]) {
      const buttons = await app.driver.findElements(By.css("nav .category"));
      await app.driver.executeScript("arguments[0].click()", buttons[index]);
      await settled();
      await shot(`small-${index}`);
    }
    const overflow = await app.driver.executeScript(
      `return document.querySelector(".content").scrollWidth > document.querySelector(".content").clientWidth;`,
    );
    assert.equal(overflow, false);
  });

  test("a size set with the keyboard reaches the island and survives a restart", async () => {
    await check("xdotool", ["windowsize", win.id, "900", "650"], { env: rig.display.env });
    const buttons = await app.driver.findElements(By.css("nav .category"));
    await app.driver.executeScript("arguments[0].click()", buttons[2]);
    const range = await element(app.driver, "#setting-compact input[type=range]");
    const before = (await host("appearance_get")).compactWidth as number;
    await clickElement(rig.display, win.box, range);
    const clicked = (await waitFor("the clicked width saved", async () => {
      const now = (await host("appearance_get")).compactWidth as number;
      return now !== before ? now : undefined;
    })) as number;
    await key(rig.display, "Right");
    await waitFor("one more pixel", async () => {
      return (await host("appearance_get")).compactWidth === clicked + 1;
    });
    await app.stop();
    app = await RunningApp.start(rig);
    await switchToWindow(app.driver, "main");
    await host("settings_open", { section: "general" });
    await switchToWindow(app.driver, "settings");
    const pid = await app.pellora.program.pid();
    win = await waitForShown(rig.display, pid, (w) => w.title === "Pellora · 设置", "settings");
    // The restarted window shows its categories once its page has loaded.
    const again = await waitFor("the categories after the restart", async () => {
      const found = await app.driver.findElements(By.css("nav .category"));
      return found.length > 2 ? found : undefined;
    });
    await clickElement(rig.display, win.box, again[2]);
    const shown = await waitFor("the stored width", async () => {
      const text = await (await element(app.driver, "#setting-compact .range-value")).getText();
      return text === `${clicked + 1} px` ? text : undefined;
    });
    assert.equal(shown, `${clicked + 1} px`);
  });
});
