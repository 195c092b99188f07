/*
 * Drives the system entry service through its sources of requests, namely named requests, run
 * events, key grabs, the status item and calls from windows, and checks what reaches the
 * neighbours. make() builds a connected service, and system_ready() from the main window then
 * starts the normal flow, so most tests call it first. Results are read from the recorded events,
 * the snapshot and the counters that the replaced neighbours update.
 */
#include <fstream>

#include "service_fixture.h"

namespace pellora::system_entry::testing {
namespace {

TEST_F(ServiceTest, BeforeReadyOnlyRevealIsRememberedAndTheClipboardStillToggles) {
  int clipboard = 0;
  Service& s = make({}, [&](Neighbours& n) { n.toggle_clipboard_window = [&] { ++clipboard; }; });
  // Toggle and collect requests made before the main window is ready are dropped, not queued. Two
  // reopen events are remembered as a single reveal, which is sent once system_ready() succeeds.
  // The clipboard window does not depend on the main page, so its toggle acts at once.
  s.request("toggle");
  s.request("collect");
  s.on_run_event(RunEvent::reopen);
  s.on_run_event(RunEvent::reopen);
  s.request("clipboard");
  EXPECT_EQ(clipboard, 1);
  EXPECT_TRUE(sent_to_main().empty());
  EXPECT_EQ(s.snapshot().collections, 0u);
  ASSERT_TRUE(s.system_ready(kMain));
  EXPECT_EQ(sent_to_main(), (std::vector<Sent>{{"main", "system-request", "\"reveal\""}}));
}

TEST_F(ServiceTest, ASecondReadyChangesNothing) {
  Service& s = make();
  EXPECT_EQ(s.system_ready(kSettings).error(), "Only the main window may mutate the sample");
  ASSERT_TRUE(s.system_ready(kMain));
  // The count of successful grabs shows that the second call did not grab again; the live set
  // alone would hide a key grabbed twice.
  int grabbed = grabs->grabs;
  ASSERT_TRUE(s.system_ready(kMain));
  EXPECT_EQ(grabs->grabs, grabbed);
  EXPECT_EQ(grabs->live(),
            (std::set<std::string>{"alt+super+F9", "alt+super+F10", "control+Backquote"}));
}

TEST_F(ServiceTest, ShortcutsAndTheStatusItemBecomeRequests) {
  // The counter is raised before it is returned, so the first collection carries 42 and the second
  // 43.
  std::uint32_t sequence = 41;
  int clipboard = 0;
  std::vector<std::string> collections;
  Service& s = make({}, [&](Neighbours& n) {
    n.pasteboard_sequence = [&] { return ++sequence; };
    n.toggle_clipboard_window = [&] { ++clipboard; };
    n.collection_started = [&] { collections.push_back("started"); };
    n.collection_failed = [&] { collections.push_back("failed"); };
  });
  ASSERT_TRUE(s.system_ready(kMain));
  grabs->press("alt+super+F9");
  grabs->press("alt+super+F10");
  grabs->press("control+Backquote");
  tray_handler("toggle");
  tray_handler("collect");
  EXPECT_EQ(sent_to_main(), (std::vector<Sent>{{"main", "system-request", "\"toggle\""},
                                               {"main", "system-collect-request", "42"},
                                               {"main", "system-request", "\"toggle\""},
                                               {"main", "system-collect-request", "43"}}));
  EXPECT_EQ(clipboard, 1);
  EXPECT_EQ(s.snapshot().collections, 2u);
  // A collection that cannot reach the main window is undone at the link prompt.
  windows.erase("main");
  tray_handler("collect");
  EXPECT_EQ(collections, (std::vector<std::string>{"started", "started", "started", "failed"}));
}

TEST_F(ServiceTest, WhileRecordingWithSettingsFocusedAShortcutIsReported) {
  Service& s = make();
  ASSERT_TRUE(s.system_ready(kMain));
  // The caller is checked before the focus, so the main window gets the first message although no
  // settings window is focused either.
  EXPECT_EQ(s.shortcut_recording(kMain, true).error(), "只能在设置窗口录制快捷键");
  EXPECT_EQ(s.shortcut_recording(kSettings, true).error(), "请先激活设置窗口再录制");
  windows.insert("settings");
  focused = "settings";
  ASSERT_TRUE(s.shortcut_recording(kSettings, true));
  grabs->press("alt+super+F9");
  EXPECT_EQ(recorder.sent.back(),
            (Sent{"settings", "system-shortcut-recorded", "\"alt+super+F9\""}));
  EXPECT_TRUE(sent_to_main().empty());
  focused = "";  // not focused: the shortcut acts
  grabs->press("alt+super+F9");
  EXPECT_EQ(sent_to_main().size(), 1u);
  // After the cancel the shortcut acts again even with the settings window focused, which shows
  // that focus alone does not divert it.
  s.cancel_shortcut_recording();
  focused = "settings";
  grabs->press("alt+super+F9");
  EXPECT_EQ(sent_to_main().size(), 2u);
}

TEST_F(ServiceTest, TheToggleEntryFollowsTheIsland) {
  Service& s = make({}, [](Neighbours& n) {
    n.island_expanded = [] { return true; };
    n.island_hidden = [] { return false; };
  });
  // The first argument of update_menu tells whether the island is expanded, the second whether it
  // is hidden, and nullopt gives no new value. The collapse label needs expanded and not hidden:
  // hiding the island switches to the show label, a collapsed but visible island keeps it, and
  // expanding it again brings the collapse label back.
  ASSERT_TRUE(s.system_ready(kMain));
  EXPECT_EQ(toggle_label, "收起便笺");
  s.update_menu(std::nullopt, true);
  EXPECT_EQ(toggle_label, "显示便笺");
  s.update_menu(false, false);
  EXPECT_EQ(toggle_label, "显示便笺");
  s.update_menu(true, std::nullopt);
  EXPECT_EQ(toggle_label, "收起便笺");
}

TEST_F(ServiceTest, AFailedStatusItemIsAWarning) {
  Service& s = make({}, [](Neighbours& n) {
    n.make_tray = [](TrayHandler) -> Result<std::unique_ptr<Tray>> {
      return fail("missing asset: tray icon");
    };
  });
  // Readiness succeeds without a status item. The failure shows up in the status instead, together
  // with the shortcut that still opens the settings.
  ASSERT_TRUE(s.system_ready(kMain));
  auto status = s.system_status(kSettings);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->errors,
            std::vector<std::string>{"托盘不可用：missing asset: tray icon；可用 Ctrl+, 打开设置"});
}

TEST_F(ServiceTest, SystemActionRoutesToTheIslandOrTheSearchWindow) {
  bool search = false;
  std::vector<std::string> actions;
  // The neighbour captures this by reference, so assigning a failure later changes what the island
  // answers from then on.
  pellora::Status answer;
  Service& s = make({}, [&](Neighbours& n) {
    n.search_active = [&] { return search; };
    n.search_outside = [&] {
      actions.push_back("outside");
      return pellora::Status{};
    };
    n.island_action = [&](std::string_view action) {
      actions.emplace_back(action);
      return answer;
    };
  });
  EXPECT_EQ(s.system_action(kSettings, "toggle", false).error(),
            "Only the main window may mutate the sample");
  EXPECT_EQ(s.system_action(kMain, "dance", false).error(), "无效系统动作");
  EXPECT_EQ(s.system_action(kMain, "toggle", false), Result<bool>(true));
  // With the search window active, toggle goes to search_outside while reveal still goes to the
  // island. The refused calls above leave no trace in the list of actions.
  search = true;
  EXPECT_EQ(s.system_action(kMain, "toggle", false), Result<bool>(true));
  EXPECT_EQ(s.system_action(kMain, "reveal", false), Result<bool>(true));
  EXPECT_EQ(actions, (std::vector<std::string>{"toggle", "outside", "reveal"}));
  answer = fail("未能自动聚焦，请点击便笺继续编辑。");
  // The last argument decides how an island failure comes back: true turns it into a successful
  // result holding false, false passes the error on.
  EXPECT_EQ(s.system_action(kMain, "reveal", true), Result<bool>(false));
  EXPECT_FALSE(s.system_action(kMain, "reveal", false));
  EXPECT_EQ(s.system_action(kMain, "collect", false), Result<bool>(true));
  EXPECT_EQ(s.snapshot().collections, 1u);
}

TEST_F(ServiceTest, StatusReportsStartupAndOutsideProductionAutostartIsRefused) {
  Service& s = make();
  EXPECT_EQ(s.system_status(shell::Caller{"search"}).error(), "此窗口不能访问系统入口");
  auto status = s.system_status(kMain);
  ASSERT_TRUE(status);
  // system_ready() was not called, so the bindings are listed while the active list is still
  // empty. The comparison is on exact text, so key order counts too.
  EXPECT_EQ(json::to_text(*status),
            R"({"bindings":{"reveal":"Super+Alt+F9","collect":"Super+Alt+F10",)"
            R"("clipboard":"Ctrl+Backquote"},"active":[],"errors":[],"autostart":false,)"
            R"("autostartAllowed":false,"collections":0,"startup":"manual"})");
  EXPECT_EQ(s.system_autostart(kSettings, true).error(), "请在安装后的正式程序中配置开机启动");
}

}  // namespace
}  // namespace pellora::system_entry::testing
