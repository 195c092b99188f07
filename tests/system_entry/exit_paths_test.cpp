/*
 * Follows a quit through the whole service, from its several sources to the message that asks the
 * main window to save. Before the front end listens, ordinary quits are held and merged into one
 * request; afterwards each sends its own until authorize_exit lets them pass. The status item and
 * termination signals have rules of their own, and storage_finish_exit runs the last steps. The
 * tests read the outcome from the fixture's recorded messages and exit code.
 */
#include "service_fixture.h"

namespace pellora::system_entry::testing {
namespace {

const Sent kExitRequest{"main", "storage-exit-request", "null"};

TEST_F(ServiceTest, QuitsBeforeTheFrontEndListensGiveOneRequestWhenItDoes) {
  Service& s = make();
  s.request_exit();
  // For on_run_event, true means that the exit is prevented.
  EXPECT_TRUE(s.on_run_event(RunEvent::exit_requested, 0));
  EXPECT_FALSE(s.may_terminate());
  EXPECT_TRUE(sent_to_main().empty());
  s.exit_listener_ready();
  EXPECT_EQ(sent_to_main(), std::vector<Sent>{kExitRequest});
  EXPECT_EQ(prompt_cancels, 1);
  EXPECT_EQ(wakes, 1);
  // From now on each quit sends one more.
  s.request_exit();
  // may_terminate is a quit source too and not a mere query: the held request, request_exit and
  // this call make the three messages counted below.
  EXPECT_FALSE(s.may_terminate());
  EXPECT_EQ(sent_to_main().size(), 3u);
}

TEST_F(ServiceTest, OnceAuthorizedQuitsPassAndSendNothing) {
  Service& s = make();
  s.exit_listener_ready();
  s.authorize_exit();
  s.request_exit();
  EXPECT_TRUE(s.may_terminate());
  EXPECT_FALSE(s.on_run_event(RunEvent::exit_requested, 0));
  EXPECT_TRUE(sent_to_main().empty());
}

TEST_F(ServiceTest, AnUpdateRestartPassesOnlyWhileInstalling) {
  Service& s = make();
  s.exit_listener_ready();
  // The restart code gives no passage by itself: without an installation it is treated as an
  // ordinary quit and asks to save.
  EXPECT_TRUE(s.on_run_event(RunEvent::exit_requested, kRestartCode));
  EXPECT_EQ(sent_to_main().size(), 1u);
  updates.update_lease()->set_installing(true);
  EXPECT_FALSE(s.on_run_event(RunEvent::exit_requested, kRestartCode));
  // An installation lets just the restart code through; code 1 is still prevented.
  EXPECT_TRUE(s.on_run_event(RunEvent::exit_requested, 1));
}

TEST_F(ServiceTest, FinishExitRunsTheExitStepAndResumesCaptureWhenItFails) {
  std::vector<std::string> steps;
  // The exit step returns this variable by reference capture, so changing it later turns the
  // failure into a success without a new service.
  pellora::Status step = fail("窗口已关闭");
  Service& s = make({}, [&](Neighbours& n) {
    n.quiesce_clipboard = [&] { steps.push_back("quiesce"); };
    n.resume_clipboard = [&] { steps.push_back("resume"); };
    n.island_exit = [&] {
      steps.push_back("exit");
      return step;
    };
  });
  EXPECT_EQ(s.storage_finish_exit(kSettings).error(), "Only the main window may mutate the sample");
  updates.update_lease()->set_preparing(true);
  EXPECT_EQ(s.storage_finish_exit(kMain).error(), "正在准备更新");
  // Both refusals come before the clipboard is quiesced, so there is nothing to resume after them.
  EXPECT_TRUE(steps.empty());
  updates.update_lease()->set_preparing(false);
  EXPECT_EQ(s.storage_finish_exit(kMain).error(), "窗口已关闭");
  // Resume follows only a failed exit step. After a successful one, below, the clipboard stays
  // quiet.
  EXPECT_EQ(steps, (std::vector<std::string>{"quiesce", "exit", "resume"}));
  step = {};
  steps.clear();
  EXPECT_TRUE(s.storage_finish_exit(kMain));
  EXPECT_EQ(steps, (std::vector<std::string>{"quiesce", "exit"}));
}

TEST_F(ServiceTest, TheStatusItemExitIsSentAtOnceAndNeverHeld) {
  Service& s = make();
  ASSERT_TRUE(s.system_ready(kMain));
  tray_handler("exit");
  EXPECT_EQ(sent_to_main(), std::vector<Sent>{kExitRequest});
  // The request went straight out without passing through the gate. The phase stays idle, so the
  // listener's start has nothing held to send again.
  EXPECT_EQ(s.phase(), Phase::idle);
  s.exit_listener_ready();
  EXPECT_EQ(sent_to_main().size(), 1u);
}

TEST_F(ServiceTest, ASignalAsksToSaveUntilTheExitIsAuthorizedThenEndsWithZero) {
  Service& s = make();
  s.install_termination_guard();
  ASSERT_TRUE(terminate);
  s.exit_listener_ready();
  terminate();
  EXPECT_EQ(sent_to_main().size(), 1u);
  // Still -1, so the signal has only asked to save and has not ended the program.
  EXPECT_EQ(exit_code, -1);
  s.authorize_exit();
  terminate();
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(sent_to_main().size(), 1u);
  // The guard can be installed once. The second attempt does not throw or stop anything; its error
  // shows up in the status.
  s.install_termination_guard();
  auto status = s.system_status(kMain);
  EXPECT_EQ(status->errors, std::vector<std::string>{
                                "Dock 退出保护不可用，请用 Ctrl+Q 保存退出：Application delegate "
                                "already handles termination"});
}

// A signal to the whole process group also ends the web process that was asked to save: the
// page that is loaded again must be asked again, or the program never ends.
TEST_F(ServiceTest, ASignalIsAskedAgainOfAFrontEndThatStartsAgain) {
  Service& s = make();
  s.install_termination_guard();
  ASSERT_TRUE(terminate);
  s.exit_listener_ready();
  terminate();
  ASSERT_EQ(sent_to_main().size(), 1u);
  // Stands for the page loaded again: the same call that first announced the listener now repeats
  // the signal's request.
  s.exit_listener_ready();
  EXPECT_EQ(sent_to_main().size(), 2u);
  s.authorize_exit();
  // After authorization the pending signal no longer causes a request, so the count stays at two.
  s.exit_listener_ready();
  EXPECT_EQ(sent_to_main().size(), 2u);
}

TEST_F(ServiceTest, OtherQuitsAreNotAskedAgainOfAFrontEndThatStartsAgain) {
  Service& s = make();
  s.exit_listener_ready();
  s.request_exit();
  EXPECT_TRUE(s.on_run_event(RunEvent::exit_requested, 0));
  ASSERT_EQ(sent_to_main().size(), 2u);
  // Both quits were already sent while the front end listened, and unlike a signal they are not
  // remembered for a later start.
  s.exit_listener_ready();
  EXPECT_EQ(sent_to_main().size(), 2u);
}

TEST_F(ServiceTest, LabModeNeverPreventsAndIgnoresReopen) {
  // Replaces the fixture's service with one built from a configuration alone, with lab mode chosen
  // by normal being false.
  service = std::make_unique<Service>(Config{.data_root = dir.path(), .normal = false});
  EXPECT_FALSE(service->on_run_event(RunEvent::exit_requested, 0));
  EXPECT_FALSE(service->on_run_event(RunEvent::reopen));
  EXPECT_TRUE(service->system_ready(kMain));
  // system_ready succeeds in lab mode but leaves the service not ready.
  EXPECT_FALSE(service->snapshot().ready);
}

TEST_F(ServiceTest, TheExitEventStopsTheAgentListener) {
  int stopped = 0;
  Service& s = make({}, [&](Neighbours& n) { n.stop_agent_listening = [&] { ++stopped; }; });
  // The exit event comes when the program is already ending, so nothing is prevented here even
  // though no exit was authorized.
  EXPECT_FALSE(s.on_run_event(RunEvent::exit));
  EXPECT_EQ(stopped, 1);
}

}  // namespace
}  // namespace pellora::system_entry::testing
