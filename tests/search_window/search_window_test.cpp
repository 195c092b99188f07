/*
 * Drives SearchWindow through a fake desktop whose hooks are lambdas bound to plain fields, so a
 * test flips a flag or clears a log, makes a call and reads back the moves, events and timers it
 * caused. Session numbers link the tests: opening a window and dismissing an open one both move
 * the number on, and a call carrying an old number changes nothing. The request tests replace the
 * emit hook with one that collects parsed requests under a lock, because request() blocks its
 * thread until resolve() names the same id or the deadline passes.
 */
#include "search_window/search_window.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace pellora::search_window {
namespace {

// The main thread is the test's own: every posted step runs inline.
class InlineQueue : public MainQueue {
 public:
  // The job has finished when post returns, so a test can check its effects on the next line
  // without waiting.
  void post(std::function<void()> job) override { job(); }
  // Answers true on whatever thread asks, including the threads the request tests start.
  bool on_main_thread() const override { return true; }
};

struct Event {
  std::string label;
  std::string name;
  std::string payload;
};

// A desktop with a main window and, once created, a search window.
struct FakeDesk {
  InlineQueue queue;
  bool main_exists = true;
  bool search_exists = false;
  bool search_shown = false;
  bool expanded = true;
  bool preview_focused = false;
  bool search_focused = false;
  int creates = 0;
  int focus_main = 0;
  std::vector<native::Rect> moves;
  std::vector<Event> events;
  std::vector<std::function<void()>> timers;

  // The hooks capture this, so the FakeDesk must stay in place and outlive the SearchWindow built
  // from it. Each test declares the fake first for that reason. Flags are read when a hook runs,
  // so changing one after construction still takes effect.
  Desk desk() {
    Desk d;
    d.main = &queue;
    d.exists = [this](std::string_view l) {
      return (l == "main" && main_exists) || (l == kLabel && search_exists) || (l == "preview");
    };
    // Creating only makes the window exist. It stays unshown until show_and_focus runs, which lets
    // a test tell the two steps apart.
    d.create = [this]() -> Status {
      ++creates;
      search_exists = true;
      return {};
    };
    // Bounds are fixed answers: a recorded move does not change what a later call reads here.
    d.bounds = [](std::string_view l) -> Result<native::Rect> {
      if (l == "main")
        return native::Rect{0, 0, 280, 48};
      return native::Rect{518, 60, 500, 380};
    };
    // One display of 1440 by 900 whose work area starts 25 down, so its bottom edge is 25 + 875 =
    // 900.
    d.displays = [] {
      island::placement::Display display;
      display.frame = {0, 0, 1440, 900};
      display.work = {0, 25, 1440, 875};
      return Result<island::placement::Displays>(island::placement::Displays{display});
    };
    d.move = [this](native::Rect r) -> Status {
      moves.push_back(r);
      return {};
    };
    d.show_and_focus = [this]() -> Status {
      search_shown = true;
      return {};
    };
    d.hide = [this]() -> Status {
      search_shown = false;
      return {};
    };
    d.focused = [this](std::string_view l) {
      return l == "preview" ? preview_focused : search_focused;
    };
    d.emit = [this](std::string_view l, std::string_view n, std::string p) {
      events.push_back({std::string(l), std::string(n), std::move(p)});
    };
    d.island_expanded = [this] { return expanded; };
    d.island_hidden = [] { return false; };
    d.focus_main = [this]() -> Status {
      ++focus_main;
      return {};
    };
    d.material = [] { return Result<std::string>("black"); };
    // The delay is dropped and the job is kept. Nothing fires until a test calls the stored
    // function itself, which makes the blur delay testable without sleeping.
    d.later = [this](std::chrono::milliseconds, std::function<void()> job) {
      timers.push_back(std::move(job));
    };
    return d;
  }

  // Reduces the log to event names in sending order, so one comparison checks both which events
  // went out and their sequence.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const Event& e : events)
      out.push_back(e.name);
    return out;
  }
};

const shell::Caller kMain{"main"};
const shell::Caller kSearch{"search"};
const Anchor kButton{960, 40, 40, 28};

// Opening a missing window creates, places and announces it but does not show it. Showing waits
// for the view's own ready(), which also collects what open() was given.
TEST(SearchWindow, FirstOpenCreatesAndPlacesThenTheViewShowsItself) {
  FakeDesk fake;
  SearchWindow w(fake.desk());
  ASSERT_TRUE(w.open(kMain, kButton, std::string("page-1")));
  EXPECT_EQ(fake.creates, 1);
  EXPECT_FALSE(fake.search_shown);
  ASSERT_EQ(fake.moves.size(), 1u);
  EXPECT_EQ(fake.moves[0], (native::Rect{518, 60, 500, 380}));
  EXPECT_EQ(fake.names(), std::vector<std::string>{"search-visibility"});
  EXPECT_EQ(fake.events[0].payload, R"({"opened":true,"session":1})");

  auto show = w.ready(kSearch);
  ASSERT_TRUE(show);
  ASSERT_TRUE(show->has_value());
  // The archive passed to open() is kept until the view is ready and handed over together with the
  // session it belongs to.
  EXPECT_EQ(json::to_text(**show), R"({"session":1,"archive":"page-1"})");
  EXPECT_TRUE(fake.search_shown);

  // A second open while visible does not move the window but starts a new session.
  fake.events.clear();
  // A visible view will not call ready() again, so the new session and its archive reach it
  // through the search-show event. The absent archive is written as null.
  ASSERT_TRUE(w.open(kMain, kButton, std::nullopt));
  EXPECT_EQ(fake.moves.size(), 1u);
  EXPECT_EQ(fake.names(), (std::vector<std::string>{"search-visibility", "search-show"}));
  EXPECT_EQ(fake.events[1].payload, R"({"session":2,"archive":null})");
}

// The window is never opened here, so the refusals hold with no session running.
TEST(SearchWindow, CallersAreChecked) {
  FakeDesk fake;
  SearchWindow w(fake.desk());
  EXPECT_EQ(w.open(kSearch, std::nullopt, std::nullopt).error(),
            "Only the main window may mutate the sample");
  EXPECT_EQ(w.ready(kMain).error(), "仅搜索窗口可就绪");
  EXPECT_EQ(w.request(kMain, {action::Prepare{}}).error(), "搜索窗口已关闭");
  EXPECT_EQ(w.resize(kMain, false, 0).error(), "仅搜索窗口可调整预览尺寸");
  EXPECT_EQ(w.close({"clipboard"}, false, false, std::nullopt).error(), "此窗口无便笺搜索权限");
  EXPECT_EQ(w.resolve(kSearch, 1, {}).error(), "Only the main window may mutate the sample");
  // Hidden: a ready answers nothing, a request is refused and a resize moves nothing.
  auto ready = w.ready(kSearch);
  ASSERT_TRUE(ready);
  EXPECT_FALSE(ready->has_value());
  EXPECT_EQ(w.request(kSearch, {action::Prepare{}}).error(), "搜索窗口已关闭");
  // A resize that moves nothing still succeeds and answers with the material.
  EXPECT_EQ(*w.resize(kSearch, true, 0), "black");
  EXPECT_TRUE(fake.moves.empty());
}

TEST(SearchWindow, DismissalEndsTheSessionAndHandsFocusBack) {
  FakeDesk fake;
  SearchWindow w(fake.desk());
  ASSERT_TRUE(w.open(kMain, kButton, std::nullopt));
  // A close for an older session changes nothing.
  ASSERT_TRUE(w.close(kSearch, false, true, 0));
  EXPECT_TRUE(w.active());
  fake.events.clear();
  ASSERT_TRUE(w.close(kSearch, false, true, 1));
  EXPECT_FALSE(w.active());
  // Ending session 1 already moves the number to 2, so a late message that still names 1 no longer
  // matches.
  EXPECT_EQ(w.session(), 2u);
  EXPECT_EQ(fake.names(),
            (std::vector<std::string>{"search-hide", "search-visibility", "search-return-focus"}));
  // The hide event names the session that ended, while the focus event below carries the number
  // that follows it.
  EXPECT_EQ(fake.events[0].payload, R"({"reset":false,"session":1})");
  EXPECT_EQ(fake.events[2].payload, "2");
  EXPECT_EQ(fake.focus_main, 1);

  // Dismissing a hidden window keeps the session unless it resets, and hands nothing back.
  fake.events.clear();
  ASSERT_TRUE(w.dismiss(false, true));
  EXPECT_EQ(w.session(), 2u);
  EXPECT_EQ(fake.names(), (std::vector<std::string>{"search-hide", "search-visibility"}));
  // Only the reset flag raises the number of a hidden window, here from 2 to 3.
  ASSERT_TRUE(w.dismiss(true, false));
  EXPECT_EQ(w.session(), 3u);

  // With the island collapsed no focus goes back.
  ASSERT_TRUE(w.open(kMain, kButton, std::nullopt));
  // Collapsed after opening, so only the dismissal sees the change.
  fake.expanded = false;
  fake.events.clear();
  ASSERT_TRUE(w.dismiss(false, true));
  EXPECT_EQ(fake.names(), (std::vector<std::string>{"search-hide", "search-visibility"}));
  // Still the single hand-back from the first dismissal.
  EXPECT_EQ(fake.focus_main, 1);
}

TEST(SearchWindow, ResizeTakesTheModeSizeForTheCurrentSessionOnly) {
  FakeDesk fake;
  SearchWindow w(fake.desk());
  ASSERT_TRUE(w.open(kMain, kButton, std::nullopt));
  ASSERT_TRUE(w.ready(kSearch));
  // Session 0 is stale because open() started session 1. The material is answered all the same,
  // but the one recorded move is still the placement from open().
  EXPECT_EQ(*w.resize(kSearch, true, 0), "black");
  EXPECT_EQ(fake.moves.size(), 1u);
  EXPECT_EQ(*w.resize(kSearch, true, 1), "black");
  // At 518 the wider window ends at 518 + 900 = 1418, inside 1440, and at 60 it ends at 560,
  // inside 900. Pinning therefore leaves the origin alone.
  ASSERT_EQ(fake.moves.size(), 2u);
  // Keeps its place (pinned into the work area) and takes the details size.
  EXPECT_EQ(fake.moves[1], (native::Rect{518, 60, 900, 500}));
}

TEST(SearchWindow, RestyleRedrawsOnlyAnOpenWindowAndTagsItsSession) {
  FakeDesk fake;
  int drawn = 0;
  Result<std::string> answer = std::string("black");
  Desk desk = fake.desk();
  // The hook must be replaced before desk is moved into the window. It reads answer by reference,
  // so the test can turn later draws into failures.
  desk.material = [&] {
    ++drawn;
    return answer;
  };
  SearchWindow w(std::move(desk));
  w.restyle();
  EXPECT_EQ(drawn, 0);
  ASSERT_TRUE(w.open(kMain, kButton, std::nullopt));
  ASSERT_TRUE(w.ready(kSearch));
  // The second open brings the session to 2, which is the number the material event must carry.
  ASSERT_TRUE(w.open(kMain, kButton, std::nullopt));
  fake.events.clear();
  w.restyle();
  EXPECT_EQ(drawn, 1);
  ASSERT_EQ(fake.events.size(), 1u);
  EXPECT_EQ(fake.events[0].label, kLabel);
  EXPECT_EQ(fake.events[0].name, "search-material");
  EXPECT_EQ(fake.events[0].payload, R"({"session":2,"material":"black"})");
  // A plane that cannot be drawn tells the view nothing.
  answer = fail("面板尚未准备好");
  w.restyle();
  EXPECT_EQ(fake.events.size(), 1u);
  // Hidden again: nothing is drawn.
  ASSERT_TRUE(w.dismiss(false, false));
  fake.events.clear();
  w.restyle();
  // The second draw was the failed one above, so an unchanged count shows that the hidden window
  // was not drawn.
  EXPECT_EQ(drawn, 2);
  EXPECT_TRUE(fake.events.empty());
}

TEST(SearchWindow, BlurClosesUnlessTheFocusStaysWithUsOrThePreview) {
  FakeDesk fake;
  SearchWindow w(fake.desk());
  ASSERT_TRUE(w.open(kMain, kButton, std::nullopt));
  // Counts one event name because the log also holds the events sent by opening.
  auto outside_count = [&] {
    int n = 0;
    for (const Event& e : fake.events)
      n += e.name == "search-outside";
    return n;
  };
  fake.preview_focused = true;
  w.blurred();
  // Runs the newest timer by hand. One must have been queued even though the preview holds the
  // focus, as the list would otherwise be empty.
  fake.timers.back()();
  EXPECT_EQ(outside_count(), 0);
  fake.preview_focused = false;
  w.blurred();
  fake.timers.back()();
  EXPECT_EQ(outside_count(), 1);
  EXPECT_EQ(fake.events.back().label, "search");
  EXPECT_EQ(fake.events.back().payload, R"({"focus":false,"session":1})");
  // A session that changed within the delay is left alone.
  w.blurred();
  // Session 2 begins while the timer for session 1 is pending. Nothing holds the focus, so only
  // the changed session can keep the count at 1.
  ASSERT_TRUE(w.open(kMain, kButton, std::nullopt));
  fake.timers.back()();
  EXPECT_EQ(outside_count(), 1);
}

// Requests leave from pool threads: their ids are handed over under a lock.
struct Sent {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Request> requests;

  // Waits for the request at a one-based position and returns a copy, which stays valid after the
  // lock is released. If ten seconds pass without it, at() throws instead of reading past the end.
  Request wait_for(std::size_t count) {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, std::chrono::seconds(10), [&] { return requests.size() >= count; });
    return requests.at(count - 1);
  }
};

// Returns the fake's desk with an emit that keeps search-request payloads and drops other events,
// so fake.events stays empty. Both arguments are held by reference and must outlive the window.
Desk sending(FakeDesk& fake, Sent& sent) {
  Desk d = fake.desk();
  d.emit = [&sent](std::string_view, std::string_view name, std::string payload) {
    if (name != "search-request")
      return;
    auto request = json::parse_as<Request>(payload);
    // A failed ASSERT_TRUE returns from the lambda only, which compiles because the lambda returns
    // nothing.
    ASSERT_TRUE(request) << request.error();
    std::lock_guard lock(sent.mutex);
    sent.requests.push_back(std::move(*request));
    sent.changed.notify_all();
  };
  return d;
}

TEST(SearchWindow, RequestsAreMatchedToTheirAnswersById) {
  FakeDesk fake;
  Sent sent;
  SearchWindow w(sending(fake, sent));
  ASSERT_TRUE(w.open(kMain, kButton, std::nullopt));
  Status first;
  Status second;
  // request() blocks until it is answered, so each call gets its own thread. Waiting for the first
  // request before starting the second thread fixes the ids as 1 and 2.
  std::thread a([&] { first = w.request(kSearch, {action::Prepare{}}); });
  Request one = sent.wait_for(1);
  std::thread b([&] { second = w.request(kSearch, {action::Restore{"page-2", 4}}); });
  Request two = sent.wait_for(2);
  EXPECT_EQ(json::to_text(two),
            R"({"id":2,"session":1,"action":{"type":"restore","id":"page-2","revision":4}})");
  // Answered out of order, each gets its own outcome; a repeated answer is ignored.
  ASSERT_TRUE(w.resolve(kMain, two.id, {std::string("页面已移回，请重新选择")}));
  ASSERT_TRUE(w.resolve(kMain, two.id, {}));
  ASSERT_TRUE(w.resolve(kMain, one.id, {}));
  // The threads write first and second, so both must be joined before the outcomes are read.
  a.join();
  b.join();
  EXPECT_TRUE(first);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error(), "页面已移回，请重新选择");
}

TEST(SearchWindow, AnUnansweredRequestTimesOutAndItsLateAnswerIsIgnored) {
  FakeDesk fake;
  Sent sent;
  SearchWindow w(sending(fake, sent), std::chrono::milliseconds(20));
  ASSERT_TRUE(w.open(kMain, kButton, std::nullopt));
  // Nothing answers, so the call can run on the test's own thread and return after the 20
  // milliseconds given above.
  Status answer = w.request(kSearch, {action::Navigate{"page-1", "daily", 3, "ab"}});
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "便笺响应超时，请重试");
  EXPECT_TRUE(w.resolve(kMain, sent.wait_for(1).id, {}));
}

// The deadline is an hour away: only the missing window can have answered.
TEST(SearchWindow, ARequestWithoutTheMainWindowAnswersAtOnce) {
  FakeDesk fake;
  Sent sent;
  SearchWindow w(sending(fake, sent), std::chrono::hours(1));
  ASSERT_TRUE(w.open(kMain, kButton, std::nullopt));
  // Removed only after opening, so the request is refused for the missing main window and not for
  // a closed search window.
  fake.main_exists = false;
  Status answer = w.request(kSearch, {action::Prepare{}});
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "主便笺暂不可用");
  // The refusal comes before anything is emitted.
  EXPECT_TRUE(sent.requests.empty());
}

TEST(SearchWindow, ActionsRefuseUnknownAndMissingMembers) {
  for (const char* text : {R"({"type":"prepare","id":"x"})", R"({"type":"restore","id":"x"})",
                           R"({"type":"jump"})", R"({"type":"navigate","id":"a","state":"daily",
                           "revision":1,"query":"q","extra":1})"}) {
    EXPECT_FALSE(json::parse_as<Action>(text)) << text;
  }
  // Unlike an action, an anchor ignores a key it does not know, but a number written as a string
  // is still refused.
  auto anchor = json::parse_as<Anchor>(R"({"x":1,"y":2.5,"width":3,"height":4,"other":"k"})");
  ASSERT_TRUE(anchor);
  EXPECT_EQ(anchor->y, 2.5);
  EXPECT_FALSE(json::parse_as<Anchor>(R"({"x":"1","y":2,"width":3,"height":4})"));
}

}  // namespace
}  // namespace pellora::search_window
