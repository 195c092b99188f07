/*
 * Checks how a window's label, section and launch arguments turn into its address, title, size and
 * behaviour. window_route yields a Route holding a window_spec and a shown flag, and the tests
 * read single fields of it for known labels, an unknown one and the lab arguments. The last test
 * covers shell::normal_mode, which decides from the arguments alone.
 */
#include "app/routes.h"

#include <gtest/gtest.h>

namespace pellora::app {
namespace {

using Args = std::vector<std::string>;

TEST(Routes, AddressesFollowLabelModeAndArguments) {
  struct Case {
    const char* label;
    const char* section;
    Args args;
    const char* route;
  };
  // Without arguments the main window carries poc=09, and a --poc argument puts its own number
  // there. --standard-load adds load=standard beside --poc-05 and --poc-06, but not beside
  // --poc-04 or for the clipboard. The section goes in unescaped, so "about&page=42" brings a
  // second parameter with it. --lab-shell gives settings lab=1, while it takes preview=1 from the
  // preview and poc from the main window.
  const Case cases[] = {
      {"main", "appearance", {}, "index.html?window=main&poc=09&section=appearance"},
      {"main",
       "appearance",
       {"--poc-06", "--standard-load"},
       "index.html?window=main&poc=06&section=appearance&load=standard"},
      {"settings", "about&page=42", {}, "index.html?window=settings&section=about&page=42"},
      {"settings", "general", {"--lab-shell"}, "index.html?window=settings&lab=1&section=general"},
      {"preview", "appearance", {}, "index.html?window=preview&preview=1&section=appearance"},
      {"preview", "appearance", {"--lab-shell"}, "index.html?window=preview&section=appearance"},
      {"main", "appearance", {"--lab-shell"}, "index.html?window=main&section=appearance"},
      {"main", "appearance", {"--poc-01"}, "index.html?window=main&poc=01&section=appearance"},
      {"main", "appearance", {"--poc-03"}, "index.html?window=main&poc=03&section=appearance"},
      {"main",
       "appearance",
       {"--poc-04", "--standard-load"},
       "index.html?window=main&poc=04&section=appearance"},
      {"main",
       "appearance",
       {"--poc-05", "--standard-load"},
       "index.html?window=main&poc=05&section=appearance&load=standard"},
      {"clipboard",
       "appearance",
       {"--standard-load"},
       "index.html?window=clipboard&section=appearance"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(window_route(c.label, c.section, c.args).window_spec.route, c.route) << c.label;
  }
}

TEST(Routes, TitlesSizesAndWhoShowsTheWindow) {
  Route island = window_route("main", "appearance", Args{});
  // The title says POC-06 although the address from the same arguments carries poc=09, so the two
  // must not be derived from each other.
  EXPECT_EQ(island.window_spec.title, "Pellora · POC-06");
  EXPECT_TRUE(island.window_spec.floating);
  EXPECT_EQ(island.window_spec.width, 280);
  EXPECT_EQ(island.window_spec.height, 48);
  EXPECT_FALSE(island.window_spec.centred);
  EXPECT_FALSE(island.window_spec.accepts_key) << "the island takes keys only when it asks";
  EXPECT_FALSE(island.window_spec.view_drops);
  EXPECT_FALSE(island.shown);
  // The levels differ by window: 27 for the island, 29 for the preview and 30 for the clipboard.
  EXPECT_EQ(island.window_spec.level, 27);
  EXPECT_EQ(window_route("clipboard", "appearance", Args{}).window_spec.level, 30);
  // Only the clipboard history waits for its first opening to load its page.
  for (const char* label : {"main", "search", "preview", "settings"})
    EXPECT_FALSE(window_route(label, "appearance", Args{}).window_spec.load_later) << label;
  EXPECT_TRUE(window_route("clipboard", "appearance", Args{}).window_spec.load_later);
  EXPECT_EQ(window_route("preview", "appearance", Args{}).window_spec.level, 29);

  Route settings = window_route("settings", "general", Args{});
  EXPECT_EQ(settings.window_spec.title, "Pellora · 设置");
  EXPECT_TRUE(settings.window_spec.settings_frame);
  EXPECT_EQ(settings.window_spec.min_width, 420);
  // Looks for the platform name with its quotes, as a script literal, and leaves the rest of the
  // script open.
  EXPECT_NE(settings.window_spec.document_script.find("'linux'"), std::string::npos);
  EXPECT_FALSE(settings.shown);

  Route search = window_route("search", "appearance", Args{"--lab-shell"});
  EXPECT_TRUE(search.window_spec.floating) << "floating in lab mode too";
  EXPECT_EQ(search.window_spec.width, 500);
  EXPECT_FALSE(search.shown);

  // An unknown label is not an error. It gets the title of the image preview in an ordinary window
  // that is shown at once.
  Route other = window_route("elsewhere", "appearance", Args{});
  EXPECT_EQ(other.window_spec.title, "Pellora · 图片预览");
  EXPECT_EQ(other.window_spec.width, 520);
  EXPECT_FALSE(other.window_spec.floating);
  EXPECT_TRUE(other.shown);

  // Lab mode changes both the title and the shown flag of the main window, whereas --poc-02
  // changes the title and leaves the window hidden.
  EXPECT_EQ(window_route("main", "appearance", Args{"--lab-shell"}).window_spec.title,
            "Pellora · 工程样例");
  EXPECT_TRUE(window_route("main", "appearance", Args{"--lab-shell"}).shown);
  EXPECT_EQ(window_route("main", "appearance", Args{"--poc-02"}).window_spec.title,
            "Pellora · POC-02");
  EXPECT_FALSE(window_route("main", "appearance", Args{"--poc-02"}).shown);
  EXPECT_EQ(window_route("preview", "appearance", Args{"--lab-shell"}).window_spec.title,
            "Pellora · 预览权限实验");
  EXPECT_TRUE(window_route("preview", "appearance", Args{"--lab-shell"}).shown);
}

TEST(LaunchModes, ForcingArgumentsWin) {
  struct Case {
    Args args;
    bool normal;
  };
  // "--poc-" alone already leaves normal mode, while "--poc" without the last hyphen does not.
  // --task-09 beside --poc-02 keeps normal mode, and so does --poc-06 beside --lab-shell, which on
  // its own would end it. --autostart changes nothing.
  const Case cases[] = {
      {{}, true},
      {{"--poc-02", "--task-09"}, true},
      {{"--poc-"}, false},
      {{"--poc"}, true},
      {{"--lab-shell", "--poc-06"}, true},
      {{"--lab-shell"}, false},
      {{"--autostart"}, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shell::normal_mode(c.args), c.normal) << c.args.size();
}

}  // namespace
}  // namespace pellora::app
