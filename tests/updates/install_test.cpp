// The installation's save hand-over with scripted windows: they answer from inside the emit,
// as soon as "update-prepare" reaches them, or not at all.
#include "updates/install.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace pellora::updates {
namespace {

using namespace std::chrono_literals;

// Runs update_install against a scripted host and checks the status, the events and the clipboard
// and restart counts it leaves behind. The fixture starts each test with a pending release whose
// package is already downloaded. An install emits "update-prepare" with an id, the emit callback
// hands each scripted answer to update_saved, and the package goes to the install callback once
// the windows have saved. Jobs posted to this queue run inside post, so nothing has to be pumped
// by the tests.
class OnMain : public MainQueue {
 public:
  void post(std::function<void()> job) override { job(); }
  bool on_main_thread() const override { return true; }
};

// A main thread that is shutting down: it drops every job unrun.
class Dropping : public MainQueue {
 public:
  void post(std::function<void()>) override {}
  bool on_main_thread() const override { return false; }
};

class Installing : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.main = &main_;
    host_.labels = [] { return std::vector<std::string>{"main", "settings"}; };
    host_.emit = [this](std::string_view name, std::string payload) -> pellora::Status {
      events_.push_back(std::string(name) + " " + payload);
      // The payload is the id as decimal text, so "1" goes back to update_saved as 1. A label
      // missing from answers_ stays silent, which is how a test scripts a window that never
      // answers. update_saved runs here while emit is still on the stack, so it has to work from
      // inside the call that announces the request.
      if (name == "update-prepare")
        for (const auto& [label, saved] : answers_)
          last_answer_ = update_saved(updates_, label, std::stoull(payload), saved);
      return {};
    };
    host_.quiesce_clipboard = [this] { ++quiesced_; };
    host_.resume_clipboard = [this] { ++resumed_; };
    host_.install = [this](const Release&, const std::string& bytes) -> Updater<void> {
      // Stored before the scripted failure, so an empty installed_ proves that this step was never
      // reached.
      installed_ = bytes;
      if (install_fails_)
        return updater_fail(ErrorKind::other, "cannot exchange");
      return {};
    };
    host_.restart = [this] { ++restarts_; };
    // Short enough for the timeout cases to end quickly, yet well above the 50 ms after which a
    // running command gives its permit back below.
    host_.limit = 300ms;
    feed_.publish = [](const Status&) {};
    // Takes the place of a check and a download; without the bytes an install is refused at once.
    updates_.with_pending([](std::optional<PendingUpdate>& p) {
      p = PendingUpdate{Release{.version = "0.2.0"}, std::string("package")};
    });
  }

  Result<Status> install() { return update_install(updates_, feed_, host_, "settings"); }

  pellora::testing::TempDir root_;
  // Built from root_'s path, so root_ has to be declared first.
  Updates updates_{root_.path()};
  OnMain main_;
  Feed feed_;
  InstallHost host_;
  std::map<std::string, bool> answers_{{"main", true}, {"settings", true}};
  std::vector<std::string> events_;
  pellora::Status last_answer_;
  std::string installed_;
  bool install_fails_ = false;
  int quiesced_ = 0, resumed_ = 0, restarts_ = 0;
};

TEST_F(Installing, InstallsOnceEveryWindowSavedAndLeavesEveryDataCommandRefused) {
  auto answer = install();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->phase, Phase::installing);
  EXPECT_EQ(installed_, "package");
  EXPECT_EQ(restarts_, 1);
  EXPECT_EQ(events_, std::vector<std::string>{"update-prepare 1"});
  // Success does not lift the preparation: new leases stay refused and the clipboard stays quiet
  // up to the restart.
  EXPECT_TRUE(updates_.preparing());
  EXPECT_TRUE(updates_.installing());
  EXPECT_EQ(lease(updates_).error(), "正在安装更新，请稍候。");
  EXPECT_EQ(resumed_, 0);
}

TEST_F(Installing, EveryFailureReleasesTheWindowsWithTheSameId) {
  struct Case {
    const char* why;
    std::map<std::string, bool> answers;
    bool install_fails;
    std::string text;
  };
  // In the first case "settings" is silent too, yet the refusal from "main" decides the text. In
  // the second only the silence is left, so the limit has to run out.
  const std::vector<Case> cases = {
      {"a window could not save", {{"main", false}}, false, "有内容或设置尚未保存，请检查后重试。"},
      {"a window never answers",
       {{"main", true}},
       false,
       "等待保存超时。请完成输入或导入，检查保存状态后重试。"},
      {"the package does not install",
       {{"main", true}, {"settings", true}},
       true,
       "未能启动安装程序。当前内容已保存，可重试或从官网下载完整安装包修复。"},
  };
  std::uint64_t id = 0;
  for (const auto& c : cases) {
    answers_ = c.answers;
    install_fails_ = c.install_fails;
    events_.clear();
    auto answer = install();
    // Ids go up by one per attempt, failed ones included, so the three cases see 1, 2 and 3.
    ++id;
    ASSERT_TRUE(answer) << c.why;
    EXPECT_EQ(answer->phase, Phase::ready) << c.why;
    EXPECT_EQ(answer->error, c.text) << c.why;
    auto n = std::to_string(id);
    EXPECT_EQ(events_, (std::vector<std::string>{"update-prepare " + n, "update-ended " + n}));
    EXPECT_FALSE(updates_.preparing());
    EXPECT_FALSE(updates_.installing());
    // Both counters run on over the cases; equal totals mean that each pause so far was lifted
    // again.
    EXPECT_EQ(resumed_, quiesced_);
    EXPECT_TRUE(lease(updates_)) << c.why;
    // An answer that comes after the end is refused, so it cannot count for the next attempt.
    EXPECT_EQ(update_saved(updates_, "main", id, true).error(), "保存请求已结束");
  }
  EXPECT_EQ(restarts_, 0);
  // The package is kept for another attempt.
  EXPECT_TRUE(updates_.with_pending([](auto& p) { return p->bytes.has_value(); }));
}

TEST_F(Installing, WaitsForARunningDataCommandUpToTheDeadline) {
  auto permit = lease(updates_);
  ASSERT_TRUE(permit);
  auto answer = install();
  EXPECT_EQ(answer->error, "等待保存超时。请完成输入或导入，检查保存状态后重试。");
  EXPECT_TRUE(installed_.empty());

  // The permit moves into the thread, which drops it after 50 ms, inside the 300 ms limit. Moving
  // it on into a local ends it with the lambda's body, and that move is what needs `mutable`.
  std::thread finishing([p = std::move(*permit)]() mutable {
    std::this_thread::sleep_for(50ms);
    auto done = std::move(p);
  });
  EXPECT_EQ(install()->phase, Phase::installing);
  finishing.join();
}

TEST_F(Installing, AMainThreadThatDropsTheStepTakesNoWindowAsSaved) {
  Dropping dropping;
  host_.main = &dropping;
  auto answer = install();
  EXPECT_EQ(answer->phase, Phase::ready);
  EXPECT_EQ(answer->error, "无法唤醒便笺");
  EXPECT_TRUE(installed_.empty());
  EXPECT_FALSE(updates_.preparing());
  // The clipboard had been paused before the step was lost, so this path has to resume it as well.
  EXPECT_EQ(resumed_, 1);
}

TEST_F(Installing, RefusesWithoutChangingAnything) {
  EXPECT_EQ(update_install(updates_, feed_, host_, "main").error(), "请在关于与更新中操作");
  {
    // Held in a block of its own, so that the next install gets past this refusal and reaches the
    // one for missing bytes.
    auto held = updates_.try_operation();
    EXPECT_EQ(install().error(), "更新操作正在进行，请稍候。");
  }
  updates_.with_pending([](std::optional<PendingUpdate>& p) { p->bytes.reset(); });
  EXPECT_EQ(install().error(), "请先下载更新");
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(quiesced_, 0);
}

TEST_F(Installing, CountsEachWindowsAnswerOnce) {
  answers_ = {{"main", true}, {"main", true}};
  host_.emit = [this](std::string_view name, std::string payload) -> pellora::Status {
    events_.push_back(std::string(name));
    if (name != "update-prepare")
      return {};
    auto id = std::stoull(payload);
    // The request stays open because "settings" has not answered yet. A repeated label, an unknown
    // label and a wrong id are each refused without ending it, and the last valid answer still
    // completes the save.
    EXPECT_TRUE(update_saved(updates_, "main", id, true));
    EXPECT_EQ(update_saved(updates_, "main", id, true).error(), "无效保存回执");
    EXPECT_EQ(update_saved(updates_, "search", id, true).error(), "无效保存回执");
    EXPECT_EQ(update_saved(updates_, "settings", id + 1, true).error(), "保存请求已结束");
    EXPECT_TRUE(update_saved(updates_, "settings", id, true));
    return {};
  };
  EXPECT_EQ(install()->phase, Phase::installing);
}

}  // namespace
}  // namespace pellora::updates
