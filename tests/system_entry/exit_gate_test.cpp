/*
 * Steps the exit gate through its phases and checks the rule that decides whether a shell exit is
 * prevented. A request made before the front end listens is held and handed over once by
 * listener_ready; afterwards request itself answers true, meaning send now. After authorize
 * neither asks for anything more.
 */
#include "system_entry/exit_gate.h"

#include <gtest/gtest.h>

namespace pellora::system_entry {
namespace {

TEST(ExitGate, HoldsEarlyRequestsAndSendsOneWhenTheFrontEndListens) {
  ExitGate gate;
  EXPECT_FALSE(gate.request());
  EXPECT_FALSE(gate.request());
  EXPECT_EQ(gate.phase(), Phase::held);
  EXPECT_TRUE(gate.listener_ready());
  // The first call used up the held request, so a repeated one has nothing to send.
  EXPECT_FALSE(gate.listener_ready());
  EXPECT_EQ(gate.phase(), Phase::listening);
  EXPECT_TRUE(gate.request());
  EXPECT_TRUE(gate.request());
}

TEST(ExitGate, ReadyWithoutRequestSendsNothingAndAuthorizedIsFinal) {
  ExitGate gate;
  EXPECT_FALSE(gate.listener_ready());
  gate.authorize();
  EXPECT_FALSE(gate.request());
  EXPECT_FALSE(gate.listener_ready());
  EXPECT_EQ(gate.phase(), Phase::authorized);
}

TEST(ExitGate, ShellExitRequestsPassOnlyWhenAuthorizedInLabModeOrForAnUpdateRestart) {
  struct Case {
    Phase phase;
    bool normal;
    std::optional<std::int32_t> code;
    bool installing;
    bool prevented;
  };
  // While listening, a restart passes only with both the restart code and an installation under
  // way; either one alone is prevented. Outside normal mode even an idle gate lets the exit
  // through.
  const Case cases[] = {
      {Phase::idle, true, std::nullopt, false, true},
      {Phase::listening, true, 0, false, true},
      {Phase::listening, true, kRestartCode, false, true},
      {Phase::listening, true, kRestartCode, true, false},
      {Phase::listening, true, 0, true, true},
      {Phase::authorized, true, 0, false, false},
      {Phase::idle, false, std::nullopt, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(exit_prevented(c.phase, c.normal, c.code, c.installing), c.prevented)
        << static_cast<int>(c.phase) << " normal " << c.normal << " installing " << c.installing;
  }
}

}  // namespace
}  // namespace pellora::system_entry
