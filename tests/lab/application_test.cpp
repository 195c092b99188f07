#include "lab/application.h"

#include <gtest/gtest.h>

#include <string>

namespace pellora::lab::contract {
namespace {

Snapshot snapshot(std::uint64_t revision, std::string title = "t", std::string text = "x") {
  return {1, "sample-page", revision, std::move(title), std::move(text)};
}

Action expand(std::uint64_t intent) {
  return {Expand{intent}};
}

Action collapse(std::uint64_t intent, Snapshot s, std::string request = "r") {
  return {Collapse{intent, std::move(request), std::move(s)}};
}

// Begins an action that must turn into a save job.
SaveJob job_of(Application& app, const Action& action, std::uint64_t now = 0) {
  auto begun = app.begin(action, now);
  EXPECT_TRUE(begun.has_value()) << begun.error();
  EXPECT_TRUE(std::holds_alternative<SaveJob>(*begun));
  return std::get<SaveJob>(*begun);
}

Reply reply_of(Application& app, const Action& action) {
  auto begun = app.begin(action, 0);
  EXPECT_TRUE(begun.has_value()) << begun.error();
  EXPECT_TRUE(std::holds_alternative<Reply>(*begun));
  return std::get<Reply>(*begun);
}

std::string refusal(Application& app, const Action& action) {
  auto begun = app.begin(action, 0);
  return begun ? std::string("accepted") : begun.error();
}

TEST(SampleContract, FirstCollapseIsSavedAfterTheDelay) {
  Application app;
  SaveJob job = job_of(app, collapse(1, snapshot(0)), 1000);
  EXPECT_EQ(job.deadline, 1120u);
  EXPECT_EQ(app.complete(job, 1119).error(), "Save substitute has not acknowledged yet");
  auto done = app.complete(job, 1120);
  ASSERT_TRUE(done);
  EXPECT_EQ(done->outcome, ReplyOutcome::saved);
  EXPECT_EQ(done->state, (ViewState{Mode::collapsed, 1, 0}));
  EXPECT_EQ(done->request_id, "r");
  EXPECT_EQ(done->page_id, "sample-page");
  EXPECT_EQ(done->revision, 0u);
  // A finished job is no longer pending.
  EXPECT_EQ(app.complete(job, 2000)->outcome, ReplyOutcome::stale);
}

TEST(SampleContract, StaleComesBeforeAnyCheckOfContent) {
  Application app;
  reply_of(app, expand(5));
  Snapshot wrong = snapshot(0);
  wrong.page_id = "other";
  Reply stale = reply_of(app, collapse(5, wrong));
  EXPECT_EQ(stale.outcome, ReplyOutcome::stale);
  EXPECT_EQ(stale.state, (ViewState{Mode::expanded, 5, std::nullopt}));
  EXPECT_FALSE(stale.request_id || stale.page_id || stale.revision);
  EXPECT_EQ(refusal(app, collapse(6, wrong)), "Unsupported sample page or schema");
}

TEST(SampleContract, RefusesOutOfRangeInputsWithoutChangingState) {
  struct Case {
    const char* name;
    Action action;
    const char* message;
  };
  Snapshot schema = snapshot(0);
  schema.schema_version = 2;
  const Case cases[] = {
      {"intent 0", expand(0), "Invalid intent"},
      {"intent 2^53", expand(kMaxExact + 1), "Invalid intent"},
      {"schema", collapse(1, schema), "Unsupported sample page or schema"},
      {"revision", collapse(1, snapshot(kMaxExact + 1)),
       "Sample exceeds the TASK-01 protocol limits"},
      {"title", collapse(1, snapshot(0, std::string(4097, 'a'))),
       "Sample exceeds the TASK-01 protocol limits"},
      {"text", collapse(1, snapshot(0, "t", std::string(262145, 'a'))),
       "Sample exceeds the TASK-01 protocol limits"},
      {"empty request", collapse(1, snapshot(0), ""), "Invalid request identity"},
      {"long request", collapse(1, snapshot(0), std::string(129, 'r')), "Invalid request identity"},
  };
  for (const Case& c : cases) {
    Application app;
    EXPECT_EQ(refusal(app, c.action), c.message) << c.name;
    EXPECT_EQ(app.view(), (ViewState{Mode::expanded, 0, std::nullopt})) << c.name;
  }
}

TEST(SampleContract, LimitsCountUtf8BytesAndAdmitTheirEdges) {
  Application app;
  const std::string han = "汉";  // three bytes
  std::string title;
  while (title.size() + han.size() <= 4096)
    title += han;
  title += std::string(4096 - title.size(), 'a');
  job_of(app, collapse(1, snapshot(0, title, std::string(262144, 'b')), std::string(128, 'r')));
  EXPECT_EQ(refusal(app, collapse(2, snapshot(0, title + han))),
            "Sample exceeds the TASK-01 protocol limits");
  EXPECT_EQ(reply_of(app, expand(kMaxExact)).outcome, ReplyOutcome::expanded);
}

TEST(SampleContract, SavedContentCannotBeRenamedAtTheSameRevision) {
  Application app;
  SaveJob job = job_of(app, collapse(1, snapshot(3, "a")));
  ASSERT_TRUE(app.complete(job, job.deadline));
  // The same snapshot again is saved again.
  SaveJob again = job_of(app, collapse(2, snapshot(3, "a")));
  EXPECT_EQ(app.complete(again, again.deadline)->outcome, ReplyOutcome::saved);
  EXPECT_EQ(refusal(app, collapse(3, snapshot(3, "b"))),
            "Revision cannot regress or identify different content");
  EXPECT_EQ(refusal(app, collapse(3, snapshot(2, "a"))),
            "Revision cannot regress or identify different content");
  job_of(app, collapse(3, snapshot(4, "b")));
}

TEST(SampleContract, TheNewestIntentWins) {
  Application app;
  SaveJob older = job_of(app, collapse(1, snapshot(1), "older"));
  SaveJob newer = job_of(app, collapse(2, snapshot(2), "newer"));
  Reply stale = *app.complete(older, older.deadline);
  EXPECT_EQ(stale.outcome, ReplyOutcome::stale);
  EXPECT_EQ(stale.request_id, "older");
  EXPECT_EQ(stale.revision, 1u);
  EXPECT_EQ(app.complete(newer, newer.deadline)->outcome, ReplyOutcome::saved);

  SaveJob waiting = job_of(app, collapse(3, snapshot(5)));
  Reply expanded = reply_of(app, expand(4));
  EXPECT_EQ(expanded.outcome, ReplyOutcome::expanded);
  EXPECT_EQ(expanded.state, (ViewState{Mode::expanded, 4, 2}));
  Reply fenced = *app.complete(waiting, waiting.deadline);
  EXPECT_EQ(fenced.outcome, ReplyOutcome::stale);
  EXPECT_EQ(fenced.request_id, "r");
  EXPECT_EQ(fenced.state.mode, Mode::expanded);
}

TEST(SampleContract, ResumeHandsBackTheNewestContentAndFencesTheOldPage) {
  Application app;
  auto first = app.resume();
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->snapshot);
  EXPECT_EQ(first->state, (ViewState{Mode::expanded, 1, std::nullopt}));

  SaveJob saved = job_of(app, collapse(2, snapshot(1, "saved")));
  ASSERT_TRUE(app.complete(saved, saved.deadline));
  SaveJob waiting = job_of(app, collapse(3, snapshot(2, "waiting")));
  auto resumed = app.resume();
  ASSERT_TRUE(resumed);
  EXPECT_EQ(resumed->snapshot->title, "waiting");
  EXPECT_EQ(resumed->state, (ViewState{Mode::expanded, 4, 1}));
  EXPECT_EQ(app.complete(waiting, waiting.deadline)->outcome, ReplyOutcome::stale);
  EXPECT_EQ(app.resume()->snapshot->title, "saved");
}

TEST(SampleContract, ResumeStopsAtTheLastExactIntent) {
  Application app;
  reply_of(app, expand(kMaxExact - 2));
  auto last = app.resume();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->state.intent, kMaxExact - 1);
  ASSERT_TRUE(app.resume());
  EXPECT_EQ(app.resume().error(), "Intent exhausted; restart the sample");
  EXPECT_EQ(app.view().intent, kMaxExact);
  EXPECT_EQ(reply_of(app, expand(kMaxExact)).outcome, ReplyOutcome::stale);
}

TEST(SampleContract, DeadlineSaturates) {
  Application app;
  app.ack_delay = 10;
  SaveJob job =
      job_of(app, collapse(1, snapshot(0)), std::numeric_limits<std::uint64_t>::max() - 3);
  EXPECT_EQ(job.deadline, std::numeric_limits<std::uint64_t>::max());
}

}  // namespace
}  // namespace pellora::lab::contract
