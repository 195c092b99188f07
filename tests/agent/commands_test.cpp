/*
 * Sends the agent's editor commands through a live Host and checks the text that comes back.
 * Host::call dispatches a name, a JSON body and a window label, waits for the answer and puts "!"
 * before a failure, so the tests compare plain strings. The resolve test also opens a pending
 * request on the agent and watches which command completes it.
 */
#include "agent/commands.h"

#include <gtest/gtest.h>

#include "fixture.h"

namespace pellora::agent {
namespace {

using namespace testing;

std::string page(const std::string& block) {
  return R"({"page":{"pageId":"p","schemaVersion":1,"revision":1,"title":"",)"
         R"("document":{"type":"doc","content":[)" +
         block + "]}}}";
}

TEST(AgentCommands, OnlyTheMainWindowMayCallTheEditorCommands) {
  Host host;
  const std::string outcome = R"("outcome":{"state":"saved","data":null,"error":null})";
  const std::pair<const char*, std::string> calls[] = {
      {"agent_ready", R"({"closing":false})"},
      {"agent_progress", R"({"requestId":"x",)" + outcome + "}"},
      {"agent_resolve", R"({"requestId":"x",)" + outcome + "}"},
      {"agent_validate", page(R"({"type":"paragraph"})")},
  };
  // Each body goes out twice with only the label changed, so the window alone decides the refusal.
  // No request "x" was opened, yet progress and resolve still answer null for it.
  for (const auto& [name, body] : calls) {
    EXPECT_EQ(host.call(name, body, "settings"), std::string("!") + kMainOnly) << name;
    EXPECT_EQ(host.call(name, body), "null") << name;
  }
  EXPECT_TRUE(host.agent.ready());
}

TEST(AgentCommands, ValidateAnswersTheValidatorsMessage) {
  Host host;
  EXPECT_EQ(host.call("agent_validate", page(R"({"type":"nope"})")), "!文档结构无效");
  EXPECT_EQ(host.call("agent_validate", page(R"({"type":"paragraph"})")), "null");
}

TEST(AgentCommands, AResolveWithAMalformedOutcomeDeliversNothing) {
  Host host;
  auto reply = host.agent.pending().open("id-1");
  // This outcome lacks the data and error keys. The command fails and the request stays pending,
  // so the complete outcome below can still be delivered.
  EXPECT_EQ(host.call("agent_resolve", R"({"requestId":"id-1","outcome":{"state":"saved"}})")[0],
            '!');
  EXPECT_EQ(host.agent.pending().size(), 1u);
  EXPECT_EQ(host.call("agent_resolve",
                      R"({"requestId":"id-1","outcome":{"state":"saved","data":1,"error":null}})"),
            "null");
  // The deadline has already come, so the outcome must have been delivered before the resolve
  // command answered.
  auto outcome = reply->wait_until(Clock::now());
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->state, "saved");
  EXPECT_EQ(host.agent.pending().size(), 0u);
}

TEST(AgentCommands, InstallationTakesOnlyTheAnimationBundle) {
  Host host;
  EXPECT_TRUE(host.commands.contains("agent_installation"));
  auto refused = host.call("agent_installation", R"({"bundle":"main"})", "settings");
  EXPECT_EQ(refused[0], '!');
  EXPECT_NE(refused.find("unknown variant"), std::string::npos) << refused;
  // Both prompts name the application's version; only one is the animation skill's.
  auto animation = host.call("agent_installation", R"({"bundle":"animation"})", "settings");
  // A null bundle asks for the main prompt; the string "main" was refused above as an unknown
  // variant.
  auto main = host.call("agent_installation", R"({"bundle":null})", "settings");
  EXPECT_NE(animation, main);
  EXPECT_NE(main.find("0.1.15"), std::string::npos) << main;
  EXPECT_NE(animation.find("pellora-animation"), std::string::npos) << animation;
  EXPECT_EQ(main.find("pellora-animation"), std::string::npos) << main;
}

}  // namespace
}  // namespace pellora::agent
