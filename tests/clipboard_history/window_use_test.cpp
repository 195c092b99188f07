// The clipboard window on a real X display. Its page loads at the first opening, which waits
// for the page to ask for its session and gives up, as the island says, when it never does.
// Whatever ends a use (a thrown error, a refusal of the reader thread), the session stays open,
// the window gets the focus back and the use slot is given back; a use that goes through closes
// the session.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "clipboard_history/window.h"
#include "native/desktop_fixture.h"
#include "native/display.h"

namespace pellora::clipboard_history::window {
namespace {

namespace fs = std::filesystem;
using testing::pump_until;

// Nothing on this seat is ever pasted into: the uses here are refused or only copy.
struct IdleSeat final : target::Seat {
  bool in_front(std::uint64_t) override { return true; }
  bool usable(std::uint64_t) override { return false; }
  bool modifiers_held() override { return false; }
  bool activate(std::uint64_t) override { return false; }
  bool keyboard_in(std::uint64_t) override { return false; }
  bool send_paste() override { return false; }
  void copied_notice() override {}
  void pause(std::chrono::milliseconds) override {}
};

class WindowUse : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::ensure_display())
      GTEST_SKIP() << "no X display and no Xvfb";
    root_ = fs::temp_directory_path() / ("pellora-window-use-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    store_ = storage::Storage::open(root_, false);
    ASSERT_TRUE(store_->ready()) << store_->open_error().value_or("");
    auto history = cell_.get(root_);
    ASSERT_TRUE(history) << history.error();
    derived::Derived text;
    text.text = "kept";
    ASSERT_TRUE(
        (*history)->record(formats::Snapshot{{{"public.utf8-plain-text", "kept"}}}, text, 1));
    entry_ = (*history)->db().last_row_id();

    ASSERT_TRUE(desk_.start("window-use", load_later_));
    pellora::native::WindowSpec window;
    window.label = kLabel;
    window.route = "index.html?window=clipboard";
    window.floating = true;
    window.centred = false;
    window.min_width = window.min_height = 1;
    window.load_later = load_later_;
    ASSERT_TRUE(desk_.desktop->create_window(window));
    // The island's probe page says when it runs, and reports the events it hears.
    desk_.commands.add("update_saved", shell::Runs::main, {}, [this](const shell::Caller& c) {
      pages_run_.push_back(c.label);
      return pellora::Status();
    });
    desk_.commands.add("dispatch", shell::Runs::main, {"action"},
                       [this](const shell::Caller&, json::Value action) {
                         island_heard_.push_back(std::move(action));
                         return pellora::Status();
                       });
    window_ = std::make_unique<ClipboardWindow>(
        Neighbours{.desktop = *desk_.desktop,
                   .pool = desk_.pool,
                   .store = *store_,
                   .lease = *lease_,
                   .history = cell_,
                   .seat = seat_,
                   .capture = {.accepting = [] { return true; },
                               .generation = [] { return std::uint64_t{1}; },
                               .enqueue = [this](job::Use use) { return reader_(std::move(use)); },
                               .change_count = [] { return std::uint64_t{0}; },
                               .history_lock = [this] { return std::unique_lock(history_lock_); }},
                   .create_window = nullptr,
                   .page_deadline = page_deadline_});
    window_->register_commands(desk_.commands);
  }
  void TearDown() override {
    // A closed session's delayed hide still runs on the pool; it ends before the window goes.
    desk_.pool.shutdown();
    window_.reset();
    fs::remove_all(root_);
  }

  // Opens a session with the hot key and waits until the window is placed for it; the page
  // then asks for its session, as the view does.
  std::uint64_t open() {
    window_->toggle();
    auto session = window_->material_session();
    EXPECT_TRUE(session);
    EXPECT_TRUE(pump_until([&] {
      auto bounds = desk_.desktop->bounds(kLabel);
      return bounds && bounds->width == 372;
    }));
    EXPECT_EQ(call("clipboard_ready", "{}").kind, shell::Answer::Kind::json);
    return session.value_or(0);
  }

  // A command as the clipboard window's page sends it.
  shell::Answer call(const char* command, std::string body) {
    auto answer = std::make_shared<std::optional<shell::Answer>>();
    auto mutex = std::make_shared<std::mutex>();
    desk_.commands.dispatch({command, std::move(body), false, {kLabel}}, [=](shell::Answer a) {
      std::lock_guard lock(*mutex);
      *answer = std::move(a);
    });
    EXPECT_TRUE(pump_until([&] {
      std::lock_guard lock(*mutex);
      return answer->has_value();
    }));
    std::lock_guard lock(*mutex);
    return answer->value_or(shell::Answer::failure("no answer"));
  }

  shell::Answer use(std::uint64_t session, const char* mode) {
    return call("clipboard_use", "{\"session\":" + std::to_string(session) + ",\"ids\":[" +
                                     std::to_string(entry_) + "],\"mode\":\"" + mode + "\"}");
  }

  bool island_heard(std::string_view event) const {
    for (const auto& action : island_heard_) {
      const json::Value* name = action.find("name");
      if (name && *name == json::Value(std::string(event)))
        return true;
    }
    return false;
  }

  fs::path root_;
  std::unique_ptr<storage::Storage> store_;
  std::shared_ptr<lease::UpdateLease> lease_ = lease::UpdateLease::create();
  store::HistoryCell cell_;
  std::int64_t entry_ = 0;
  IdleSeat seat_;
  std::mutex history_lock_;
  std::function<pellora::Status(job::Use)> reader_;
  testing::TestDesktop desk_;
  std::unique_ptr<ClipboardWindow> window_;
  bool load_later_ = false;
  std::chrono::milliseconds page_deadline_ = std::chrono::seconds(10);
  std::vector<std::string> pages_run_;
  std::vector<json::Value> island_heard_;
};

// The window as start-up makes it: no page until the first hot key.
class WindowPage : public WindowUse {
 protected:
  void SetUp() override {
    load_later_ = true;
    page_deadline_ = std::chrono::milliseconds(300);
    WindowUse::SetUp();
    if (IsSkipped())
      return;
    ASSERT_TRUE(pump_until([&] { return ran("main"); }, std::chrono::seconds(60)));
  }
  bool ran(std::string_view label) const {
    return std::find(pages_run_.begin(), pages_run_.end(), label) != pages_run_.end();
  }
};

TEST_F(WindowPage, TheFirstOpeningLoadsThePageOnceAndShowsWhenThePageAsks) {
  EXPECT_FALSE(desk_.desktop->loaded(kLabel));
  EXPECT_FALSE(ran(kLabel)) << "the island's page ran, the clipboard's didn't";
  // A press and a quick second one while the page loads: one session, advanced once.
  window_->toggle();
  window_->toggle();
  ASSERT_TRUE(pump_until([&] { return ran(kLabel); }, std::chrono::seconds(60)));
  EXPECT_FALSE(desk_.desktop->visible(kLabel));
  auto ready = call("clipboard_ready", "{}");
  EXPECT_EQ(ready.body, R"({"session":1,"advance":1})");
  EXPECT_EQ(call("clipboard_show", R"({"session":1,"animate":false})").kind,
            shell::Answer::Kind::json);
  EXPECT_TRUE(desk_.desktop->visible(kLabel));
}

TEST_F(WindowPage, AnOpeningDismissedWhileThePageLoadsStaysHidden) {
  window_->toggle();
  ASSERT_TRUE(pump_until([&] { return desk_.desktop->loaded(kLabel); }));
  window_->cancel();  // a press outside, say
  EXPECT_EQ(call("clipboard_ready", "{}").body, "null");
  EXPECT_EQ(call("clipboard_show", R"({"session":1,"animate":false})").body, kClosedText);
  EXPECT_FALSE(desk_.desktop->visible(kLabel));
}

TEST_F(WindowPage, APageThatNeverAsksEndsTheOpeningWithTheIslandsError) {
  window_->toggle();
  ASSERT_TRUE(pump_until([&] { return !window_->material_session(); }));
  ASSERT_TRUE(pump_until([&] { return island_heard("island-error"); }));
  EXPECT_FALSE(desk_.desktop->visible(kLabel));
  // Once the page listens, the next opening tells it at once.
  EXPECT_EQ(call("clipboard_ready", "{}").body, "null");
  window_->toggle();
  EXPECT_TRUE(pump_until([&] { return island_heard("clipboard-show"); }));
  EXPECT_EQ(window_->material_session(), 2u);
}

TEST_F(WindowUse, AUseThatFailsOrThrowsKeepsTheSessionAndFreesTheSlot) {
  const std::uint64_t session = open();
  int handed = 0;

  reader_ = [&](job::Use) -> pellora::Status {
    ++handed;
    throw std::runtime_error("the reader went away");
  };
  ASSERT_FALSE(desk_.desktop->visible(kLabel));
  auto thrown = use(session, "paste");
  EXPECT_EQ(thrown.kind, shell::Answer::Kind::failure);
  EXPECT_EQ(thrown.body, "the reader went away");
  EXPECT_EQ(window_->material_session(), session);
  // The window is handed the focus again (which shows it) so that its view can show the text.
  EXPECT_TRUE(pump_until([&] { return desk_.desktop->visible(kLabel); }));

  // The slot was given back: the next use reaches the reader instead of being turned away.
  reader_ = [&](job::Use use) -> pellora::Status {
    ++handed;
    use.reply.set_value(fail("剪贴板已变化或操作已取消，未发送粘贴"));
    return {};
  };
  auto refused = use(session, "paste");
  EXPECT_EQ(refused.body, "剪贴板已变化或操作已取消，未发送粘贴");
  EXPECT_EQ(window_->material_session(), session);
  EXPECT_EQ(handed, 2);
  window_->finish_operations();

  // Only put on the clipboard, as a copy is: the use succeeded and the session ends.
  reader_ = [&](job::Use use) -> pellora::Status {
    ++handed;
    EXPECT_EQ(use.formats.size(), 1u);
    use.reply.set_value(false);
    return {};
  };
  auto copied = use(session, "copy");
  EXPECT_EQ(copied.kind, shell::Answer::Kind::json);
  EXPECT_EQ(copied.body, R"({"warning":null})");
  EXPECT_EQ(window_->material_session(), std::nullopt);
  EXPECT_EQ(handed, 3);
}

}  // namespace
}  // namespace pellora::clipboard_history::window
