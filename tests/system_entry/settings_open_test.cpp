/*
 * Checks how a request to open the settings either creates the window or steers the one already
 * there. The fixture stands in for the window with a flag, a list of created addresses and a
 * counter, and a Recorder serves as both main queue and event sender. open() validates the caller,
 * section and page first; after that it creates the window or sends a navigation event, then
 * brings it forward.
 */
#include "system_entry/settings_open.h"

#include "service_fixture.h"

namespace pellora::system_entry::testing {
namespace {

class SettingsOpen : public ::testing::Test {
 protected:
  SettingsOpen() {
    SettingsWindow window;
    window.exists = [this] { return open; };
    // Setting `open` here makes the next request find an existing window, which sends it down the
    // navigation path.
    window.create = [this](const std::string& section) {
      created.push_back(section);
      open = true;
      return pellora::Status{};
    };
    window.bring_forward = [this] {
      ++forward;
      return pellora::Status{};
    };
    window.check_archived = [this](const std::string& id) -> pellora::Status {
      if (id != archived)
        return fail("页面归属已改变，请刷新列表");
      return {};
    };
    navigation.connect(recorder, recorder, std::move(window));
  }

  Recorder recorder;
  SettingsNavigation navigation;
  bool open = false;
  std::vector<std::string> created;
  int forward = 0;
  std::string archived = "page-1";
};

TEST_F(SettingsOpen, RefusesBadRequestsBeforeTouchingAnyWindow) {
  struct Case {
    shell::Caller caller;
    std::string section;
    std::optional<std::string> page;
    std::string message;
  };
  // The order of the checks shows in the messages: an unknown section is reported even when a page
  // is given with it, and a page with a known section other than "archived" is refused before its
  // id is looked up.
  const Case cases[] = {
      {kSettings, "general", std::nullopt, "Only the main window may mutate the sample"},
      {kMain, "shortcuts", std::nullopt, "无效设置路径"},
      {kMain, "shortcuts", "page-1", "无效设置路径"},
      {kMain, "general", "page-1", "仅归档页可显式只读展示"},
      {kMain, "archived", "daily-page", "页面归属已改变，请刷新列表"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(navigation.open(c.caller, c.section, c.page).error(), c.message) << c.section;
  EXPECT_TRUE(created.empty());
  EXPECT_EQ(forward, 0);
}

TEST_F(SettingsOpen, CreatesTheWindowOnceThenNavigatesIt) {
  ASSERT_TRUE(navigation.open(kMain, "archived", "page-1"));
  EXPECT_EQ(created, std::vector<std::string>{"archived&page=page-1"});
  ASSERT_TRUE(navigation.open(kMain, "appearance", std::nullopt));
  ASSERT_TRUE(navigation.open(kMain, "archived", "page-1"));
  EXPECT_EQ(created.size(), 1u);
  // The window comes forward on creation too, hence three for one creation and two navigations.
  // The creation itself sends no event, because the section and page already travel in the created
  // address.
  EXPECT_EQ(forward, 3);
  EXPECT_EQ(recorder.sent,
            (std::vector<Sent>{
                {"settings", "settings-navigate", R"({"pageId":null,"section":"appearance"})"},
                {"settings", "settings-navigate", R"({"pageId":"page-1","section":"archived"})"}}));
}

}  // namespace
}  // namespace pellora::system_entry::testing
