/*
 * Drives an Organizer whose request call blocks until resolve brings the outcome for its id, or
 * until its time runs out. One fake serves as main queue and event sink: it turns each payload
 * back into a Request, records it and passes it to on_event. Tests that set on_event answer from
 * inside that call, so request finds its outcome without a second thread. With no handler the
 * answer has to come from another thread, or the request times out.
 */
#include "organizer/organizer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pellora::organizer {
namespace {

using storage::organization::Change;
using namespace std::chrono_literals;

// The main thread is the calling thread; every event reaches `on_event` as it is sent.
class Main final : public MainQueue, public shell::Events {
 public:
  // Runs the job before returning, so nothing posted is left waiting for a loop that these tests
  // do not have.
  void post(std::function<void()> job) override { job(); }
  bool on_main_thread() const override { return true; }
  void emit(std::string_view, std::string) override {}
  void emit_to(std::string_view label, std::string_view name, std::string payload) override {
    std::function<void(const Request&)> hook;
    {
      std::lock_guard lock(mutex);
      sent.push_back(std::string(label) + " " + std::string(name));
      // A payload that does not parse makes value() throw, so a malformed event cannot pass
      // unnoticed.
      requests.push_back(json::parse_as<Request>(payload).value());
      // Copied under the lock but called after it is released: the mutex is not recursive, and a
      // handler that used it would otherwise deadlock.
      hook = on_event;
    }
    changed.notify_all();
    if (hook)
      hook(requests.back());
  }
  // The predicate is tested before sleeping, so a request that arrived earlier is not missed. On a
  // timeout the assertion leaves this helper only; the calling test goes on.
  void wait_for_requests(std::size_t count) {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return requests.size() >= count; }));
  }

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> sent;
  std::vector<Request> requests;
  std::function<void(const Request&)> on_event;
  bool main_exists = true;
};

// Revision 3 is checked again on the receiving side, which shows that it survives the trip through
// JSON.
Change move(std::string from, std::string to) {
  Change change;
  change.kind = Change::Kind::move;
  change.id = "page-1";
  change.revision = 3;
  change.from = std::move(from);
  change.to = std::move(to);
  change.blank = "0b6f3c4e-3a39-4c38-9a53-4dc1f0e1a7b2";
  return change;
}

struct Fixture : ::testing::Test {
  // The body runs once all members exist, as connect hands out pointers to main and lambdas that
  // use this.
  explicit Fixture(std::chrono::milliseconds answer = 10s) : organizer(answer) { connect(); }
  void connect() {
    organizer.connect({.main = &main,
                       .events = &main,
                       .window_exists = [this](std::string_view) { return main.main_exists; },
                       .wake_island = [this] { ++wakes; }});
  }
  // Declared before organizer, which holds pointers to it, so it is destroyed after it.
  Main main;
  Organizer organizer;
  int wakes = 0;
};

using OrganizerTest = Fixture;

TEST_F(OrganizerTest, RefusesOtherWindowsAndDailyChangesBeforeTakingAnId) {
  Change reorder;
  reorder.kind = Change::Kind::reorder;
  const struct {
    std::string label;
    Change change;
    std::string message;
  } cases[] = {
      {"main", move("archived", "daily"), "仅设置窗口可请求整理"},
      {"settings", move("daily", "archived"), "设置不能修改日常便笺"},
      {"settings", reorder, "设置不能修改日常便笺"},
  };
  for (const auto& c : cases) {
    auto answer = organizer.request({c.label}, c.change);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), c.message) << c.label;
  }
  main.on_event = [this](const Request& r) { (void)organizer.resolve({"main"}, r.id, {}); };
  ASSERT_TRUE(organizer.request({"settings"}, move("archived", "daily")));
  ASSERT_EQ(main.requests.size(), 1U);
  // The three refusals above took no id, so the first accepted request is number 1.
  EXPECT_EQ(main.requests[0].id, 1U);
  EXPECT_TRUE(main.sent.size() == 1 && main.sent[0] == "main organization-request");
}

TEST_F(OrganizerTest, ForwardsMovesAndUndoAndAnswersTheMainWindowsOutcome) {
  main.on_event = [this](const Request& r) {
    Outcome outcome;
    if (r.change.kind == Change::Kind::undo)
      outcome.error = "撤销已过期";
    else
      outcome.undo = "token-" + r.change.to;
    (void)organizer.resolve({"main"}, r.id, outcome);
  };
  auto moved = organizer.request({"settings"}, move("deleted", "restore"));
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->undo, "token-restore");
  EXPECT_FALSE(moved->error);
  EXPECT_EQ(main.requests[0].change.from, "deleted");
  EXPECT_EQ(main.requests[0].change.revision, 3U);

  Change undo;
  undo.kind = Change::Kind::undo;
  undo.token = "token-restore";
  // An outcome that carries an error is still the command's successful answer.
  auto undone = organizer.request({"settings"}, undo);
  ASSERT_TRUE(undone);
  EXPECT_EQ(undone->error, "撤销已过期");
  // One wake for each of the two requests, the one that ended in an error included.
  EXPECT_EQ(wakes, 2);
}

TEST_F(OrganizerTest, OneRequestAtATimeUntilTheFirstIsAnswered) {
  // Starts as a failure, so the later check passes only if the thread really stored an outcome.
  Result<Outcome> first = fail("unset");
  std::thread waiting(
      [&] { first = organizer.request({"settings"}, move("archived", "deleted")); });
  // Without this wait the second request could get in first and take the slot itself.
  main.wait_for_requests(1);
  auto second = organizer.request({"settings"}, move("archived", "daily"));
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error(), "正在整理，请稍后重试");
  // An answer for another id changes nothing; the right one ends the wait.
  ASSERT_TRUE(organizer.resolve({"main"}, 99, {}));
  Outcome done;
  done.undo = "u1";
  ASSERT_TRUE(organizer.resolve({"main"}, main.requests[0].id, done));
  // Joining comes before first is read, since the other thread writes it.
  waiting.join();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->undo, "u1");
  // The refused second request used up id 2.
  main.on_event = [this](const Request& r) { (void)organizer.resolve({"main"}, r.id, {}); };
  ASSERT_TRUE(organizer.request({"settings"}, move("archived", "daily")));
  EXPECT_EQ(main.requests.back().id, 3U);
}

// A refusal for want of a window must release the slot; otherwise the retry below would be turned
// away as busy.
TEST_F(OrganizerTest, MissingMainWindowEmptiesTheSlot) {
  main.main_exists = false;
  auto answer = organizer.request({"settings"}, move("archived", "daily"));
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "主便笺暂不可用");
  EXPECT_TRUE(main.requests.empty());
  main.main_exists = true;
  main.on_event = [this](const Request& r) { (void)organizer.resolve({"main"}, r.id, {}); };
  EXPECT_TRUE(organizer.request({"settings"}, move("archived", "daily")));
}

// Waits 1 ms instead of 10 s, so a request without a handler gives up almost at once.
struct ShortWait : Fixture {
  ShortWait() : Fixture(1ms) {}
};

TEST_F(ShortWait, AnUnansweredRequestTimesOutAndALateAnswerIsIgnored) {
  auto answer = organizer.request({"settings"}, move("archived", "daily"));
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "操作仍可能完成，请刷新列表确认结果");
  // The answer comes after the wait has ended. It is accepted without an error but has no request
  // left to complete.
  EXPECT_TRUE(organizer.resolve({"main"}, main.requests[0].id, {}));
  auto again = organizer.request({"settings"}, move("archived", "daily"));
  ASSERT_FALSE(again);
  // The same timeout message proves two things: the slot was free, or this would say busy, and the
  // late answer was not kept for this request.
  EXPECT_EQ(again.error(), "操作仍可能完成，请刷新列表确认结果");
}

TEST_F(OrganizerTest, ResolveAndFocusBelongToTheMainWindow) {
  EXPECT_EQ(organizer.resolve({"settings"}, 1, {}).error(),
            "Only the main window may mutate the sample");
  EXPECT_EQ(organizer.focus({"search"}).error(), "Only the main window may mutate the sample");
  // The right window gets past the caller check and then fails, because the fixture connects
  // without a focus_island.
  EXPECT_EQ(organizer.focus({"main"}).error(), "窗口尚未就绪");
  int focused = 0;
  // Connecting again replaces the hooks, so focus now reaches this callback.
  organizer.connect({.main = &main, .events = &main, .focus_island = [&]() -> Status {
                       ++focused;
                       return {};
                     }});
  EXPECT_TRUE(organizer.focus({"main"}));
  EXPECT_EQ(focused, 1);
}

}  // namespace
}  // namespace pellora::organizer
