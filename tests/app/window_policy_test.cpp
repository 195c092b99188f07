// The window factory and the window-event policy on a real desktop.
#include "app/window_policy.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../native/display.h"
#include "app/core_commands.h"
#include "app/window_factory.h"
#include "shell/embedded.h"

namespace pellora::app {
namespace {

namespace fs = std::filesystem;
namespace e = shell::embedded;

// Runs the real Services and Desktop in a temporary data root. Each test calls start itself,
// because the command-line arguments differ from test to test.
class Policy : public ::testing::Test {
 protected:
  void start(std::vector<std::string> args) {
    if (!testing::ensure_display())
      GTEST_SKIP() << "no X display and no Xvfb";
    dir = fs::temp_directory_path() / ("pellora-policy-" + std::to_string(getpid()));
    fs::create_directories(dir);
    auto lease = protocol::transport::HostLease::acquire(dir);
    ASSERT_TRUE(lease);
    auto context = shell::build_context(
        shell::Assets({e::kAssets, e::kAssetCount}, {e::kScriptHashes, e::kScriptHashCount}),
        shell::Permissions({e::kGrants, e::kGrantCount}));
    ASSERT_TRUE(context) << context.error();
    // Services takes over the lease and the context. It has to exist before the desktop starts,
    // since the desktop is given the assets, permissions and commands that live inside it.
    services = std::make_unique<Services>(std::move(args), shell::Host{.data_root = dir},
                                          std::move(*lease), std::move(*context));
    native::DesktopOptions options;
    options.webview_dir = (dir / "webview").string();
    options.navigation_allowed = [](std::string_view) { return false; };
    auto desktop = native::Desktop::start(std::move(options), services->context.assets,
                                          services->context.permissions, services->commands);
    ASSERT_TRUE(desktop) << desktop.error();
    services->desktop = std::move(*desktop);
    // The listener is what joins the desktop to the policy under test: each window event goes to
    // on_window_event, which can set `prevent`. It reaches the services through this fixture, so
    // it must not outlive it.
    services->desktop->set_listener([this](const native::WindowEvent& event, bool& prevent) {
      on_window_event(*services, event, prevent);
    });
  }
  void TearDown() override {
    // The services, with the desktop and the lease, go first, because their files lie in the
    // directory removed next.
    services.reset();
    fs::remove_all(dir);
  }

  fs::path dir;
  std::unique_ptr<Services> services;
};

TEST_F(Policy, OnlyTheSettingsWindowReallyCloses) {
  start({});
  for (const char* label : {"main", "clipboard", "search", "preview", "settings"}) {
    ASSERT_TRUE(create_window_route(*services, label, "appearance")) << label;
    EXPECT_FALSE(services->desktop->visible(label)) << label << " starts hidden";
  }
  EXPECT_FALSE(create_window_route(*services, "settings", "general")) << "one per label";
  // Windows start hidden, so one is shown first; otherwise the last check, that closing hides it,
  // would hold without any close.
  ASSERT_TRUE(services->desktop->show("clipboard"));
  for (const char* label : {"main", "clipboard", "search", "preview", "settings"}) {
    ASSERT_TRUE(services->desktop->request_close(label));
  }
  // A close request takes effect through the event loop, so the loop is pumped until the window is
  // gone.
  ASSERT_TRUE(testing::pump_until([&] { return !services->desktop->has_window("settings"); }));
  for (const char* label : {"main", "clipboard", "search", "preview"}) {
    EXPECT_TRUE(services->desktop->has_window(label)) << label;
  }
  EXPECT_TRUE(testing::pump_until([&] { return !services->desktop->visible("clipboard"); }))
      << "a closed clipboard window is hidden";
}

TEST_F(Policy, NoWindowIsMadeWhileAnUpdateIsBeingPrepared) {
  start({});
  // The flag is set directly on the shared lease, with no real update. Clearing it again must be
  // enough to let the same window be made.
  services->updates.update_lease()->set_preparing(true);
  auto made = create_window_route(*services, "main", "appearance");
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error(), "正在保存并准备更新");
  EXPECT_FALSE(services->desktop->has_window("main"));
  services->updates.update_lease()->set_preparing(false);
  EXPECT_TRUE(create_window_route(*services, "main", "appearance"));
}

TEST_F(Policy, TheLabShellShowsItsOwnWindows) {
  start({"--lab-shell"});
  ASSERT_TRUE(create_window_route(*services, "main", "appearance"));
  ASSERT_TRUE(create_window_route(*services, "search", "appearance"));
  // With this argument the main window is visible as soon as it is made, unlike in the first test,
  // while search still starts hidden.
  EXPECT_TRUE(services->desktop->visible("main"));
  EXPECT_FALSE(services->desktop->visible("search"));
}

// Web links reach the commands of the core: refused for a window without the right, and for
// any address that is not a plain http or https page, before anything is opened.
TEST_F(Policy, AWebLinkIsCheckedBeforeAnythingOpens) {
  start({});
  register_commands(services->commands, *services);
  auto call = [&](std::string label, std::string url) {
    std::optional<shell::Answer> answer;
    // The address is pasted in without escaping, so a test address must not contain a quote or a
    // backslash.
    std::string body = R"({"url":")" + url + R"("})";
    EXPECT_TRUE(services->commands.dispatch(
        {"open_web_link", body, false, {std::move(label)}},
        [&](shell::Answer a) { services->desktop->post([&answer, a] { answer = a; }); }));
    EXPECT_TRUE(testing::pump_until([&] { return answer.has_value(); }));
    // If no answer came, this gives an empty body, so the comparison fails instead of reading an
    // empty optional.
    return answer.value_or(shell::Answer{}).body;
  };
  // The address is a good one, so only the window's missing right can cause the refusal. The loop
  // below turns this round: a window with the right, and addresses with another scheme, a user
  // name or a leading space.
  EXPECT_EQ(call("clipboard", "https://example.com/"), "此窗口不能打开网页");
  for (const char* url : {"ftp://example.com/", "https://user@example.com/", " https://a.b/"}) {
    EXPECT_EQ(call("settings", url), "仅支持有效的 http / https 网页链接") << url;
  }
}

}  // namespace
}  // namespace pellora::app
