// The update commands as the pages reach them: through the command table, with their grants'
// second check in the body and the published status.
#include "updates/commands.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

#include "support/temp_dir.h"

namespace pellora::updates {
namespace {

// Builds the command table over a real Updates object in a temporary folder. Member order matters:
// updates needs root, and commands needs pool.
struct Table {
  pellora::testing::TempDir root;
  Updates updates{root.path()};
  Pool pool;
  shell::Commands commands{pool};
  std::vector<std::string> published;

  Table() {
    register_commands(commands, updates,
                      [this](const Status& status) { published.push_back(json::to_text(status)); });
  }
  // Shuts the pool down while the commands, updates and published list still exist, since members
  // are destroyed only after this body.
  ~Table() { pool.shutdown(); }

  // Turns the callback into a plain return value by blocking on a future. Waiting here keeps the
  // promise, captured by reference, alive until the answer arrives. The callback must run only
  // once, because a promise accepts a single value.
  shell::Answer call(std::string name, std::string body, std::string label) {
    std::promise<shell::Answer> answer;
    auto done = answer.get_future();
    EXPECT_TRUE(commands.dispatch({std::move(name), std::move(body), false, {std::move(label)}},
                                  [&answer](shell::Answer a) { answer.set_value(std::move(a)); }));
    return done.get();
  }
};

TEST(UpdateCommands, StatusAnswersTheMainAndSettingsWindowsOnly) {
  Table t;
  for (const char* label : {"main", "settings"}) {
    auto answer = t.call("update_status", "{}", label);
    EXPECT_EQ(answer.kind, shell::Answer::Kind::json) << label;
    EXPECT_EQ(answer.body, json::to_text(t.updates.status()));
  }
  EXPECT_EQ(t.call("update_status", "{}", "preview").body, "此窗口不能操作更新");
  // Reading the status must not announce a change to the pages.
  EXPECT_TRUE(t.published.empty());
}

TEST(UpdateCommands, AutomaticStoresPublishesAndAnswersTheNewStatus) {
  Table t;
  auto answer = t.call("update_automatic", R"({"enabled":false})", "settings");
  ASSERT_EQ(answer.kind, shell::Answer::Kind::json) << answer.body;
  EXPECT_EQ(answer.body, json::to_text(t.updates.status()));
  // The list is read right after the answer, so the status has to be published before the command
  // answers, with the same text.
  EXPECT_EQ(t.published, std::vector<std::string>{answer.body});
  EXPECT_EQ(pellora::testing::read_file(t.root / "updates.json"),
            R"({"automatic":false,"lastCheck":0})");

  EXPECT_EQ(t.call("update_automatic", R"({"enabled":true})", "main").body, "请在关于与更新中操作");
  EXPECT_EQ(t.call("update_automatic", "{}", "settings").body,
            "invalid args `enabled` for command `update_automatic`: command update_automatic "
            "missing required key enabled");
  // Still one entry: neither the call from the wrong window nor the one with the missing key
  // published anything.
  EXPECT_EQ(t.published.size(), 1u);
}

}  // namespace
}  // namespace pellora::updates
