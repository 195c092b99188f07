#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "base/json.h"
#include "link_prompt/prompt.h"

namespace pellora::link_prompt {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The test is the main thread: commands run their steps inline, timers' steps wait in `jobs`
// until the test pumps them.
class TestMain : public MainQueue {
 public:
  void post(std::function<void()> job) override {
    std::lock_guard guard(lock_);
    jobs_.push_back(std::move(job));
  }
  bool on_main_thread() const override { return true; }
  // Waits, with a deadline, for a posted step and runs it.
  bool run_next() {
    auto until = std::chrono::steady_clock::now() + 5s;
    for (;;) {
      std::function<void()> job;
      {
        std::lock_guard guard(lock_);
        if (!jobs_.empty()) {
          job = std::move(jobs_.front());
          jobs_.pop_front();
        }
      }
      if (job) {
        job();
        return true;
      }
      if (std::chrono::steady_clock::now() > until)
        return false;
      std::this_thread::sleep_for(1ms);
    }
  }

 private:
  std::mutex lock_;
  std::deque<std::function<void()>> jobs_;
};

class Statuses : public shell::Events {
 public:
  void emit(std::string_view name, std::string payload) override {
    if (name == "link-prompt")
      sent.push_back(std::move(payload));
  }
  void emit_to(std::string_view, std::string_view name, std::string payload) override {
    emit(name, std::move(payload));
  }
  std::string last(std::string_view key) const {
    auto parsed = json::parse(sent.back());
    return json::to_text(parsed->as_object().at(std::string(key)));
  }
  std::vector<std::string> sent;
};

class PromptTest : public ::testing::Test {
 protected:
  PromptTest() {
    std::string pattern = (fs::temp_directory_path() / "link-prompt-test-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
  }
  ~PromptTest() override {
    prompt_.reset();
    fs::remove_all(root_);
  }
  Prompt& started() {
    Neighbours n;
    n.main = &main_;
    n.events = &events_;
    n.data_root = root_;
    n.sequence = [this] { return change_; };
    n.link_card = [this](bool show) -> Result<bool> {
      cards_.push_back(show);
      if (card_fails_)
        return fail("no island");
      return card_applies_;
    };
    n.main_visible = [] { return true; };
    prompt_ = std::make_unique<Prompt>(std::move(n));
    prompt_->start();
    return *prompt_;
  }
  // Another program copies `text` while the island is at `edge`: the clipboard asks, then
  // feeds the text of a wanted copy.
  bool copy(const std::string& text) {
    ++change_;
    auto [wanted, ticket] = prompt_->interested(change_);
    if (wanted)
      prompt_->feed(ticket, text);
    return wanted;
  }
  std::uint64_t generation() { return std::stoull(events_.last("generation")); }

  fs::path root_;
  TestMain main_;
  Statuses events_;
  std::uint32_t change_ = 5;
  std::vector<bool> cards_;
  bool card_applies_ = true;
  bool card_fails_ = false;
  std::unique_ptr<Prompt> prompt_;
};

TEST_F(PromptTest, OnlyCopiesMadeWhileTheIslandCanShowThePromptAreOffered) {
  Prompt& prompt = started();
  ASSERT_EQ(events_.sent.size(), 1u);
  EXPECT_EQ(events_.last("phase"), R"("none")");

  // Copied while the island was expanded: asked for no text, and not offered once it docks.
  EXPECT_FALSE(copy("https://early.example/"));
  prompt.rebaseline(Edge::top);
  EXPECT_FALSE(prompt.interested(change_).first);

  // Two quick copies: the first one's text comes back too late to count.
  ++change_;
  auto first = prompt.interested(change_);
  EXPECT_TRUE(copy("https://second.example/"));
  prompt.feed(first.second, "https://first.example/");
  EXPECT_EQ(events_.last("phase"), R"("topPrompt")");
  EXPECT_EQ(events_.last("domain"), R"("second.example")");
  EXPECT_EQ(cards_.back(), true);

  // A copy that is no link takes the prompt away.
  EXPECT_TRUE(copy("plain words"));
  EXPECT_EQ(events_.last("phase"), R"("none")");
  EXPECT_EQ(cards_.back(), false);

  // At a side edge the icon opens a card, which a later copy leaves alone.
  prompt.rebaseline(Edge::left);
  EXPECT_TRUE(copy("www.side.example"));
  EXPECT_EQ(events_.last("phase"), R"("sideIcon")");
  ASSERT_TRUE(prompt.click_command("main", generation(), Click::card));
  EXPECT_EQ(events_.last("phase"), R"("sideCard")");
  EXPECT_FALSE(copy("https://later.example/"));
  EXPECT_EQ(events_.last("domain"), R"("www.side.example")");
  EXPECT_FALSE(prompt.click_command("settings", generation(), Click::dismiss));
  ASSERT_TRUE(prompt.click_command("main", generation(), Click::dismiss));
  EXPECT_EQ(events_.last("phase"), R"("none")");

  // A quick collection's own copy is never offered; the next copy after it is.
  prompt.collection_started();
  EXPECT_FALSE(copy("https://collected.example/"));
  ++change_;
  ASSERT_TRUE(prompt.collection_done_command("main"));
  EXPECT_FALSE(prompt.interested(change_).first);
  EXPECT_TRUE(copy("https://after.example/"));
  EXPECT_EQ(events_.last("domain"), R"("after.example")");

  // Without an edge a click closes the offer.
  prompt.rebaseline(std::nullopt);
  ASSERT_TRUE(prompt.click_command("main", generation(), Click::open));
  EXPECT_EQ(events_.last("phase"), R"("none")");
}

TEST_F(PromptTest, ABusyIslandIsAskedAgainAndAFailedCardClosesTheOffer) {
  Prompt& prompt = started();
  prompt.rebaseline(Edge::top);
  card_applies_ = false;
  EXPECT_TRUE(copy("https://busy.example/"));
  const std::size_t asked = cards_.size();
  card_applies_ = true;
  ASSERT_TRUE(main_.run_next());
  EXPECT_EQ(cards_.size(), asked + 1);
  EXPECT_EQ(cards_.back(), true);

  card_fails_ = true;
  EXPECT_TRUE(copy("https://broken.example/"));
  EXPECT_EQ(events_.last("phase"), R"("none")");
  EXPECT_EQ(cards_.back(), false);
}

TEST_F(PromptTest, TheSwitchIsSavedBeforeItTurnsOnAndKeptWhenItCannotBe) {
  const fs::path file = root_ / "link-prompt.json";
  std::ofstream(file) << "not json";
  Prompt& prompt = started();
  auto status = prompt.status_command("settings");
  ASSERT_TRUE(status);
  EXPECT_FALSE(status->enabled);
  EXPECT_TRUE(status->configuration_error);
  EXPECT_EQ(prompt.status_command("clipboard").error(), "此窗口不能访问链接设置");

  // Setting the switch to the value it has writes the file and clears the error.
  status = prompt.configure_command("settings", false);
  ASSERT_TRUE(status);
  EXPECT_FALSE(status->configuration_error);
  std::ifstream written(file);
  std::string text((std::istreambuf_iterator<char>(written)), {});
  EXPECT_EQ(json::parse(text).value().as_bool(), false);

  // A file that cannot be replaced: turning on fails and stays off, turning off fails and
  // stays on.
  fs::remove(file);
  fs::create_directories(file / "blocked");
  EXPECT_EQ(prompt.configure_command("main", true).error(), "无法保存链接设置");
  EXPECT_FALSE(prompt.status_command("main")->enabled);
  fs::remove_all(file);
  ASSERT_TRUE(prompt.configure_command("main", true));
  fs::remove(file);
  fs::create_directories(file / "blocked");
  EXPECT_EQ(prompt.configure_command("main", false).error(), "无法保存链接设置");
  EXPECT_TRUE(prompt.status_command("main")->enabled);

  prompt.teardown();
  EXPECT_EQ(prompt.status_command("main").error(), "链接服务尚未就绪");
}

}  // namespace
}  // namespace pellora::link_prompt
