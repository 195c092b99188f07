#include "lab/sample.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/pool.h"

namespace pellora::lab {
namespace {

using shell::Answer;

struct RecordingWindows : LabWindows {
  std::vector<std::string> opened;
  Status outcome;
  Status open(std::string_view label, std::string_view section) override {
    opened.push_back(std::string(label) + "/" + std::string(section));
    return outcome;
  }
};

class LabCommands : public ::testing::Test {
 protected:
  LabCommands() { register_commands(commands, sample, windows); }
  ~LabCommands() override { pool.shutdown(); }

  Answer call(std::string name, std::string body, std::string label = "main") {
    std::promise<Answer> answer;
    auto future = answer.get_future();
    EXPECT_TRUE(commands.dispatch({std::move(name), std::move(body), false, {std::move(label)}},
                                  [&answer](Answer a) { answer.set_value(std::move(a)); }));
    return future.get();
  }

  Sample sample;
  RecordingWindows windows;
  Pool pool;
  shell::Commands commands{pool};
};

std::string collapse_body(int intent, int revision) {
  return R"({"action":{"type":"collapse","intent":)" + std::to_string(intent) +
         R"(,"requestId":"sample-)" + std::to_string(intent) + "-" + std::to_string(revision) +
         R"(","snapshot":{"schemaVersion":1,"pageId":"sample-page","revision":)" +
         std::to_string(revision) + R"(,"title":"t","text":"x"}}})";
}

TEST_F(LabCommands, SavesThroughTheSubstituteAndResumesTheSavedContent) {
  Answer resumed = call("resume_sample", "{}");
  EXPECT_EQ(resumed.body,
            R"({"snapshot":null,"state":{"mode":"expanded","intent":1,"savedRevision":null}})");
  const std::uint64_t before = sample.clock();
  Answer saved = call("dispatch", collapse_body(2, 0));
  EXPECT_GE(sample.clock() - before, 120u);
  EXPECT_EQ(saved.kind, Answer::Kind::json);
  EXPECT_EQ(saved.body,
            R"({"outcome":"saved","state":{"mode":"collapsed","intent":2,"savedRevision":0},)"
            R"("requestId":"sample-2-0","pageId":"sample-page","revision":0})");
  Answer again = call("resume_sample", "{}");
  EXPECT_NE(again.body.find(R"("title":"t")"), std::string::npos);
}

TEST_F(LabCommands, AnExpandDuringTheWaitFencesTheSaveOff) {
  std::promise<Answer> waiting;
  auto pending = waiting.get_future();
  commands.dispatch({"dispatch", collapse_body(1, 0), false, {"main"}},
                    [&waiting](Answer a) { waiting.set_value(std::move(a)); });
  // The collapse holds its job before the expand overtakes it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (sample.with([](contract::Application& app) { return app.view().intent; }) < 1) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the collapse never began";
    std::this_thread::yield();
  }
  Answer expanded = call("dispatch", R"({"action":{"type":"expand","intent":2}})");
  EXPECT_NE(expanded.body.find(R"("outcome":"expanded")"), std::string::npos);
  Answer stale = pending.get();
  EXPECT_NE(stale.body.find(R"("outcome":"stale")"), std::string::npos);
  EXPECT_NE(stale.body.find(R"("requestId":"sample-1-0")"), std::string::npos);
}

TEST_F(LabCommands, OnlyTheMainWindowReachesTheSample) {
  const std::pair<const char*, const char*> calls[] = {
      {"dispatch", R"({"action":{"type":"expand","intent":1}})"},
      {"resume_sample", "{}"},
      {"open_lab_window", R"({"label":"settings"})"},
  };
  for (const auto& [name, body] : calls) {
    Answer refused = call(name, body, "settings");
    EXPECT_EQ(refused.kind, Answer::Kind::failure) << name;
    EXPECT_EQ(refused.body, "Only the main window may mutate the sample") << name;
  }
  EXPECT_EQ(sample.with([](contract::Application& app) { return app.view().intent; }), 0u);
  EXPECT_TRUE(windows.opened.empty());
}

TEST_F(LabCommands, OpensOnlyTheTwoLabWindows) {
  EXPECT_EQ(call("open_lab_window", R"({"label":"settings"})").body, "null");
  EXPECT_EQ(call("open_lab_window", R"({"label":"clipboard"})").body, "Unknown laboratory window");
  windows.outcome = fail("window factory refused");
  EXPECT_EQ(call("open_lab_window", R"({"label":"preview"})").body, "window factory refused");
  EXPECT_EQ(windows.opened,
            (std::vector<std::string>{"settings/appearance", "preview/appearance"}));
}

TEST_F(LabCommands, RefusesAMalformedActionBeforeLookingAtTheCaller) {
  Answer refused = call("dispatch", R"({"action":{"type":"expand","intent":1,"x":1}})", "search");
  EXPECT_EQ(refused.kind, Answer::Kind::failure);
  EXPECT_NE(refused.body.find("invalid args `action` for command `dispatch`"), std::string::npos);
}

}  // namespace
}  // namespace pellora::lab
