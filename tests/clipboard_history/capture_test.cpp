#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "clipboard_history/capture.h"
#include "storage/pages.h"

namespace pellora::clipboard_history {
namespace {

namespace fs = std::filesystem;
using formats::Format;
using namespace std::chrono_literals;

// A clipboard in memory: a write replaces the values and raises the change count, as a new
// owner does. `stalled` makes reads fail as an owner that never answers.
class MemoryBoard : public native::Board {
 public:
  std::uint32_t sequence() override {
    std::lock_guard guard(lock_);
    return count_;
  }
  Result<std::vector<Format>> read(std::uint32_t expected, bool) override {
    {
      std::unique_lock wait(gate_lock_);
      gate_.wait(wait, [&] { return !gated_; });
    }
    std::lock_guard guard(lock_);
    if (expected != count_ || stalled)
      return fail("gone");
    ++reads;
    return values_;
  }
  Result<std::uint32_t> write(std::vector<Format> formats) override {
    std::lock_guard guard(lock_);
    values_ = std::move(formats);
    return ++count_;
  }
  // Another program copies.
  void copy(std::vector<Format> formats) { (void)write(std::move(formats)); }
  std::atomic<bool> stalled{false};
  std::atomic<int> reads{0};  // reads that answered
  // While gated, a read waits as on an owner that takes its time.
  void gate(bool on) {
    {
      std::lock_guard guard(gate_lock_);
      gated_ = on;
    }
    gate_.notify_all();
  }

 private:
  std::mutex gate_lock_;
  std::condition_variable gate_;
  bool gated_ = false;
  std::mutex lock_;
  std::uint32_t count_ = 0;
  std::vector<Format> values_;
};

// The main thread of the test: posted jobs run when the test pumps them.
class TestMain : public MainQueue {
 public:
  void post(std::function<void()> job) override {
    std::lock_guard guard(lock_);
    jobs_.push_back(std::move(job));
  }
  bool on_main_thread() const override { return false; }
  void pump() {
    for (;;) {
      std::function<void()> job;
      {
        std::lock_guard guard(lock_);
        if (jobs_.empty())
          return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }

 private:
  std::mutex lock_;
  std::deque<std::function<void()>> jobs_;
};

class Recorder : public shell::Events {
 public:
  void emit(std::string_view name, std::string payload) override {
    std::lock_guard guard(lock);
    events.emplace_back(name, std::move(payload));
  }
  void emit_to(std::string_view, std::string_view name, std::string payload) override {
    emit(name, std::move(payload));
  }
  std::size_t count(std::string_view name) {
    std::lock_guard guard(lock);
    return std::count_if(events.begin(), events.end(), [&](auto& e) { return e.first == name; });
  }
  std::mutex lock;
  std::vector<std::pair<std::string, std::string>> events;
};

std::vector<Format> text(std::string value) {
  return {Format{"public.utf8-plain-text", value}};
}

class Capture : public ::testing::Test {
 protected:
  Capture() {
    std::string pattern = (fs::temp_directory_path() / "capture-test-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    store_ = storage::Storage::open(root_, false);
    Neighbours n;
    n.main = &main_;
    n.events = &events_;
    n.store = store_.get();
    n.data_root = root_;
    n.main_window_exists = [] { return true; };
    n.lease = [this] { return lease_->read(); };
    n.link_interested = [](std::uint32_t change) {
      return std::pair{change % 2 == 1, 100u + change};
    };
    n.link_feed = [this](std::uint64_t ticket, std::string text) {
      fed_.emplace_back(ticket, std::move(text));
    };
    service_ = std::make_unique<Service>(std::move(n), board_);
    EXPECT_TRUE(service_->start());
    // Each test says when the clipboard changed; the poll would queue the same change again.
    service_->stop_polling();
  }
  ~Capture() override {
    service_.reset();
    fs::remove_all(root_);
  }

  // Waits, with a deadline, until the reader has finished every queued job.
  void settle(std::function<bool(const Status&)> done) {
    auto until = std::chrono::steady_clock::now() + 10s;
    while (!done(service_->status()) && std::chrono::steady_clock::now() < until) {
      main_.pump();
      std::this_thread::sleep_for(2ms);
    }
    main_.pump();
  }
  void copy_and_capture(std::vector<Format> formats) {
    board_.copy(std::move(formats));
    service_->changed();
  }
  std::vector<std::string> listed() {
    std::vector<std::string> out;
    (void)store_->locked<int>([&](storage::Repository& repo) -> Result<int> {
      auto history = service_->history().get(repo.root);
      EXPECT_TRUE(history);
      auto listing = (*history)->list("", 100);
      EXPECT_TRUE(listing);
      for (auto& entry : listing->entries)
        out.push_back(entry.text);
      return 0;
    });
    return out;
  }
  std::string log_file() {
    std::ifstream in(root_ / "logs" / "clipboard-history.txt");
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  fs::path root_;
  MemoryBoard board_;
  TestMain main_;
  Recorder events_;
  std::shared_ptr<lease::UpdateLease> lease_ = lease::UpdateLease::create();
  std::unique_ptr<storage::Storage> store_;
  std::unique_ptr<Service> service_;
  std::vector<std::pair<std::uint64_t, std::string>> fed_;  // main thread
};

TEST_F(Capture, RecordsCopiesAndMovesARepeatToTheTop) {
  std::uint64_t n = 0;
  for (const char* value : {"one", "two", "one"}) {
    copy_and_capture(text(value));
    settle([&](const Status& s) { return s.recorded == n + 1; });
    ++n;
  }
  EXPECT_EQ(service_->status().recorded, 3u);
  EXPECT_EQ(listed(), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(events_.count("clipboard-history-state"), 3u);
}

TEST_F(Capture, OwnWritesAreSkippedButTheSameContentFromAnotherProgramIsRecorded) {
  job::Publish publish{.formats = text("ours"), .generation = service_->generation()};
  auto written = publish.reply.get_future();
  ASSERT_TRUE(service_->enqueue(std::move(publish)));
  ASSERT_EQ(written.wait_for(10s), std::future_status::ready);
  ASSERT_TRUE(written.get());
  service_->changed();
  settle([](const Status& s) { return s.skipped == 1; });
  EXPECT_EQ(service_->status().recorded, 0u);
  copy_and_capture(text("ours"));
  settle([](const Status& s) { return s.recorded == 1; });
  EXPECT_EQ(listed(), (std::vector<std::string>{"ours"}));
}

TEST_F(Capture, TheLinkPromptGetsTheTextOfCopiesItWants) {
  copy_and_capture(text("https://one.example"));  // change 1: wanted
  settle([](const Status& s) { return s.recorded == 1; });
  copy_and_capture(text("https://two.example"));  // change 2: not wanted
  settle([](const Status& s) { return s.recorded == 2; });
  job::Publish publish{.formats = text("ours"), .generation = service_->generation()};
  auto written = publish.reply.get_future();
  ASSERT_TRUE(service_->enqueue(std::move(publish)));
  ASSERT_EQ(written.wait_for(10s), std::future_status::ready);
  service_->changed();  // change 3, our own write: wanted, but without text
  settle([](const Status& s) { return s.skipped == 1; });
  EXPECT_EQ(fed_, (std::vector<std::pair<std::uint64_t, std::string>>{{101, "https://one.example"},
                                                                      {103, ""}}));
}

TEST_F(Capture, SecretsAndEmptyClipboardsStoreNothing) {
  copy_and_capture(
      {Format{"public.utf8-plain-text", "hunter2"}, Format{"x-kde-passwordManagerHint", "secret"}});
  settle([](const Status& s) { return s.skipped == 1; });
  copy_and_capture({});
  settle([](const Status& s) { return s.skipped == 2; });
  EXPECT_TRUE(listed().empty());
  EXPECT_FALSE(service_->status().error);
}

TEST_F(Capture, AFailedReadIsReportedOnceAndTheNextCopyIsStored) {
  board_.stalled = true;
  copy_and_capture(text("lost"));
  service_->changed();
  settle([&](const Status&) { return events_.count("clipboard-history-state") == 2; });
  EXPECT_EQ(service_->status().error, "本次剪贴板读取失败；已有历史已保留");
  EXPECT_EQ(events_.count("island-error"), 1u);
  board_.stalled = false;
  copy_and_capture(text("next"));
  settle([](const Status& s) { return s.recorded == 1; });
  EXPECT_FALSE(service_->status().error);
  EXPECT_EQ(listed(), (std::vector<std::string>{"next"}));
}

TEST_F(Capture, HtmlThatIsNotUtf8LeavesTheCopyToItsPlainText) {
  copy_and_capture(
      {Format{"public.utf8-plain-text", "caf\xC3\xA9"}, Format{"public.html", "<p>caf\xE9</p>"}});
  settle([](const Status& s) { return s.recorded == 1 || s.error; });
  EXPECT_EQ(listed(), (std::vector<std::string>{"caf\xC3\xA9"}));
  // Without plain text the copy has no text to stand on.
  copy_and_capture({Format{"public.html", "<p>caf\xE9</p>"}});
  settle([](const Status& s) { return s.error.has_value(); });
  EXPECT_EQ(service_->status().error, "本次剪贴板格式无效或超限；未保存不完整记录");
}

TEST_F(Capture, InvalidCopiesReportWithoutStoring) {
  copy_and_capture(text(std::string(3u << 20, 'a')));
  settle([](const Status& s) { return s.error.has_value(); });
  EXPECT_EQ(service_->status().error, "本次剪贴板读取失败；已有历史已保留");
  copy_and_capture(text(" \n\t "));
  settle([](const Status& s) { return s.error != "本次剪贴板读取失败；已有历史已保留"; });
  EXPECT_EQ(service_->status().error, "本次剪贴板格式无效或超限；未保存不完整记录");
  EXPECT_TRUE(listed().empty());
}

TEST_F(Capture, AHistoryItCannotTakeLosesTheCopyButNotTheFileOrTheNotes) {
  const fs::path db = root_ / "clipboard-history" / "history.db";
  fs::create_directories(db.parent_path());
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(handle, "CREATE TABLE t(x); PRAGMA user_version=3;", nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(handle);
  auto bytes = [&] {
    std::ifstream in(db, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = bytes();

  // Two failed stores in a row: each publishes the state, the island shows the message once.
  copy_and_capture(text("one"));
  settle([&](const Status&) { return events_.count("clipboard-history-state") == 1; });
  copy_and_capture(text("two"));
  settle([&](const Status&) { return events_.count("clipboard-history-state") == 2; });
  EXPECT_EQ(service_->status().error, "剪贴板历史未保存；已有历史和便笺已保留");
  EXPECT_EQ(service_->status().recorded, 0u);
  EXPECT_EQ(events_.count("island-error"), 1u);
  EXPECT_EQ(bytes(), before);

  auto saved = store_->locked<int>([](storage::Repository& repo) -> Result<int> {
    auto current = storage::preferences(repo);
    if (!current)
      return fail(current.error());
    PL_TRY(storage::save_settings(repo, current->settings));
    return 0;
  });
  EXPECT_TRUE(saved) << saved.error();
}

TEST_F(Capture, QuiesceAbandonsStuckWorkAndNestsWithResume) {
  // The reader hangs in its first read; two more captures wait behind it.
  board_.gate(true);
  for (int i = 0; i < 3; ++i)
    copy_and_capture(text("copy " + std::to_string(i)));
  service_->quiesce();
  EXPECT_EQ(service_->status().cancelled, 3u);
  EXPECT_EQ(log_file(), "Shutdown cancelled pending clipboard work; committed history retained.\n");
  board_.gate(false);
  settle([](const Status&) { return true; });
  EXPECT_TRUE(listed().empty());

  EXPECT_FALSE(service_->accepting());
  fs::remove(root_ / "logs" / "clipboard-history.txt");
  service_->quiesce();  // nothing pending: no log
  EXPECT_FALSE(fs::exists(root_ / "logs" / "clipboard-history.txt"));
  service_->resume();
  EXPECT_FALSE(service_->accepting());
  EXPECT_EQ(service_->enqueue(job::Capture{}).error(), "剪贴板采集正在结束");
  service_->resume();
  EXPECT_TRUE(service_->accepting());
  copy_and_capture(text("after"));
  settle([](const Status& s) { return s.recorded == 1; });
  EXPECT_EQ(listed(), (std::vector<std::string>{"after"}));
}

// A slow commit must not hold back the read of the next copy: its owner may be gone by the time
// the copy after it is made.
TEST_F(Capture, ACopyIsReadWhileTheOneBeforeIsStillBeingStored) {
  std::unique_lock hold(service_->history_lock());
  copy_and_capture(text("first"));
  settle([&](const Status&) { return board_.reads.load() == 1; });
  copy_and_capture(text("second"));
  settle([&](const Status&) { return board_.reads.load() == 2; });
  copy_and_capture(text("third"));  // "second" can no longer be read from here on
  hold.unlock();
  settle([](const Status& s) { return s.recorded == 3; });
  EXPECT_EQ(listed(), (std::vector<std::string>{"third", "second", "first"}));
}

TEST_F(Capture, AFullQueueRefusesAndReportsBusy) {
  std::unique_lock hold(service_->history_lock());
  copy_and_capture(text("first"));
  // Notices of the same copy. With the history held, at most 2 x 16 + 2 captures are taken in:
  // one held by the writer at the lock, a full line of stores, one held by the reader waiting for
  // room in that line, and a full queue; however far the threads got, the next is refused.
  for (std::size_t i = 0; i < 2 * kQueueJobs + 2; ++i)
    service_->changed();
  EXPECT_GE(service_->status().skipped, 1u);
  EXPECT_EQ(service_->status().error, "剪贴板采集繁忙，部分复制未记录");
  hold.unlock();
}

// A copy of `label` as its text and 60 MiB besides: HTML and RTF of 30 MiB each whose bulk is
// a comment and an ignored group, so that they add no text.
std::vector<Format> large(const std::string& label) {
  auto formats = text(label);
  const std::string bulk(30u << 20, 'z');
  formats.push_back({std::string(formats::kHtml), "<!--" + bulk + "-->"});
  formats.push_back({std::string(formats::kRtf), "{\\rtf1{\\*\\x " + bulk + "}}"});
  return formats;
}

TEST_F(Capture, CopiesWaitingToBeStoredHoldAtMostOneSnapshotsBytes) {
  std::unique_lock hold(service_->history_lock());
  copy_and_capture(large("first"));
  settle([&](const Status&) { return board_.reads.load() == 1; });
  copy_and_capture(large("second"));
  settle([](const Status& s) { return s.error.has_value(); });
  EXPECT_EQ(service_->status().error, kStoresFull);
  copy_and_capture(text("third"));
  settle([&](const Status&) { return board_.reads.load() == 3; });
  hold.unlock();
  settle([](const Status& s) { return s.recorded == 2; });
  EXPECT_EQ(listed(), (std::vector<std::string>{"third", "first"}));
}

TEST_F(Capture, WritesWaitingForTheReaderHoldAtMostOneSnapshotsBytes) {
  board_.gate(true);
  copy_and_capture(text("held"));  // the reader now waits on this read
  auto publish = [&](std::vector<Format> formats) {
    return service_->enqueue(
        job::Publish{.formats = std::move(formats), .generation = service_->generation()});
  };
  EXPECT_TRUE(publish(large("a")));
  auto refused = publish(large("b"));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), kWritesFull);
  EXPECT_TRUE(publish(text("small")));
  board_.gate(false);
  settle([](const Status& s) { return s.recorded == 1; });
}

}  // namespace
}  // namespace pellora::clipboard_history
