/*
 * Exercises `execute_live` from request to outcome, with the test playing the main window. Since
 * the call blocks until the page answers, most tests run it on a second thread, take the event on
 * their own, answer it, and only then collect the future. `agent_ready` has to be reported first,
 * or the request waits for the front end. The remaining tests cover the ways out: refusal, expiry,
 * timeout with a late answer, a busy import slot, a failed import and a stop. The event count
 * shows whether a request reached the window at all.
 */
#include "agent/bridge.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <future>

#include "fixture.h"
#include "protocol/host.h"
#include "support/temp_dir.h"

namespace pellora::agent {
namespace {

using namespace testing;
using protocol::OpKind;
using protocol::Outcome;

// An outcome without a failure gives an empty string, so a comparison with a category fails as a
// plain mismatch instead of reading an empty optional.
std::string category(const Outcome& outcome) {
  return outcome.failure ? outcome.failure->category : "";
}

// Runs execute_live on a thread of its own, as a connection would.
std::future<Outcome> start(Host& host, protocol::Request request) {
  // The async policy is required: a deferred call would start only at `get()`, after the test had
  // already waited for its event. `host` is captured by reference, so it must be declared before
  // the future, whose destructor waits for the thread.
  return std::async(std::launch::async, [&host, request = std::move(request)] {
    return execute_live(host.live, request);
  });
}

TEST(Bridge, ForwardsToTheMainWindowAndReturnsTheResolvedOutcome) {
  Host host;
  host.call("agent_ready", R"({"closing":false})");
  auto request = host.request(OpKind::search, {{"query", "milk"}, {"limit", 5}});
  auto answer = start(host, request);
  auto payload = host.answer_next(R"({"state":"read","data":{"hits":[1]},"error":null})");
  // The payload's members in their fixed order, the operation unchanged, no attachments.
  EXPECT_EQ(payload, R"({"requestId":")" + request.request_id + R"(","expiresAt":)" +
                         std::to_string(request.expires_at) + R"(,"operation":)" +
                         request.operation.encode() + R"(,"attachments":null})");
  auto outcome = answer.get();
  EXPECT_EQ(outcome.state, "read");
  EXPECT_EQ(json::write(outcome.data), R"({"hits":[1]})");
  // Resolving must also remove the waiting entry, not just wake the caller.
  EXPECT_EQ(host.agent.pending().size(), 0u);
}

TEST(Bridge, StatusCarriesTheHostsFactsButAFailurePassesThrough) {
  Host host;
  host.call("agent_ready", R"({"closing":false})");
  auto answer = start(host, host.request(OpKind::status));
  host.answer_next(
      R"({"state":"read","data":{"handlerReady":false,"processId":1,"notes":3},"error":null})");
  // The page's answer is deliberately wrong about the host: it says process 1 and not ready, and
  // the host's own values must replace both. `notes` is the page's to tell, so its 3 must come
  // through.
  auto data = answer.get().data;
  EXPECT_EQ(data["processId"], json::Value(static_cast<std::int64_t>(::getpid())));
  EXPECT_EQ(data["handlerReady"], json::Value(true));
  EXPECT_EQ(data["connectionReady"], json::Value(true));
  EXPECT_EQ(data["appVersion"], json::Value("0.1.15"));
  EXPECT_EQ(data["profile"], json::Value("production"));
  EXPECT_EQ(data["notes"], json::Value(3));

  auto failed = start(host, host.request(OpKind::status, {}, "2"));
  host.answer_next(R"({"state":"notApplied","data":null,"error":{"category":"x","message":"m"}})");
  auto outcome = failed.get();
  EXPECT_EQ(category(outcome), "x");
  // The host's facts must not be merged into a failure; null data stays null.
  EXPECT_TRUE(outcome.data.is_null());
}

TEST(Bridge, WaitsForTheFrontEndThenGivesUp) {
  Host host;
  // Short because this first request has to run the wait out: nothing has called `agent_ready`
  // yet.
  host.live.ready_wait = 50ms;
  auto outcome = execute_live(host.live, host.request(OpKind::list));
  EXPECT_EQ(category(outcome), "notReady");
  EXPECT_EQ(outcome.failure->message, "Live request handler not ready");
  EXPECT_EQ(host.events.count(), 0);

  // Ready during the wait: the request goes on.
  host.live.ready_wait = 10s;
  // The order of the two threads does not matter here: ready may be reported before the wait
  // begins or during it, and the request goes on either way.
  auto answer = start(host, host.request(OpKind::list, {}, "2"));
  host.call("agent_ready", R"({"closing":false})");
  host.answer_next(R"({"state":"read","data":[],"error":null})");
  EXPECT_EQ(answer.get().state, "read");
}

// No deadline is near: only the failed delivery can have answered.
TEST(Bridge, AMainWindowThatCannotTakeTheRequestAnswersAtOnce) {
  Host host;
  host.live.reply_wait = std::chrono::hours(1);
  host.call("agent_ready", R"({"closing":false})");
  host.events.closed = true;
  auto outcome = execute_live(host.live, host.request(OpKind::list));
  // notApplied rather than unknown: delivery failed, so the page cannot have acted on the request.
  EXPECT_EQ(outcome.state, "notApplied");
  EXPECT_EQ(category(outcome), "notReady");
  EXPECT_EQ(outcome.failure->message, "窗口已关闭");
  EXPECT_EQ(host.agent.pending().size(), 0u);
}

TEST(Bridge, RefusesWhileClosingOrPreparingAnUpdate) {
  Host host;
  host.call("agent_ready", R"({"closing":true})");
  EXPECT_EQ(category(execute_live(host.live, host.request(OpKind::expand))), "closing");
  host.call("agent_ready", R"({"closing":false})");
  // The second source of the same refusal: the page says it is open, but the lease is being
  // prepared for an installation. Clearing the flag is enough to let requests through again.
  host.live.lease->set_preparing(true);
  EXPECT_EQ(category(execute_live(host.live, host.request(OpKind::expand))), "closing");
  host.live.lease->set_preparing(false);
  auto answer = start(host, host.request(OpKind::expand));
  host.answer_next(R"({"state":"read","data":null,"error":null})");
  EXPECT_EQ(answer.get().state, "read");
  // Counts the last request alone; the two refusals sent no event.
  EXPECT_EQ(host.events.count(), 1);
}

TEST(Bridge, ARequestThatExpiredBehindASlowOneNeverReachesTheWindow) {
  Host host;
  host.call("agent_ready", R"({"closing":false})");
  auto slow = start(host, host.request(OpKind::list));
  // Taking the event proves that the slow request has reached the window before the late one is
  // created.
  auto first = host.events.next();
  ASSERT_TRUE(first);
  auto late = host.request(OpKind::list, {}, "2");
  // Must still be valid when created and expire while queued. With a clock at 1000 it expires at
  // 1001, and the loop below ends once the clock reads 1002.
  late.expires_at = protocol::now() + 1;
  auto queued = start(host, late);
  // The expiry passes while the slow request holds the execution lock.
  while (protocol::now() <= late.expires_at)
    std::this_thread::yield();
  // Answered by hand because the event was already taken above; the id from its payload ties the
  // answer to the slow request.
  auto id = json::parse(first->payload).value()["requestId"].as_string();
  host.call("agent_resolve",
            R"({"requestId":")" + id + R"(","outcome":{"state":"read","data":null,"error":null}})");
  EXPECT_EQ(slow.get().state, "read");
  auto outcome = queued.get();
  EXPECT_EQ(outcome.state, "unknown");
  EXPECT_EQ(category(outcome), "requestExpired");
  // One event, the slow request's: the expired one was dropped after its turn came, before
  // delivery.
  EXPECT_EQ(host.events.count(), 1);
}

TEST(Bridge, ATimedOutEditKeepsItsPlaceholderUntilTheLateResolve) {
  Host host;
  // Lets the edit time out quickly; the test sends no answer until `decide` has returned.
  host.live.reply_wait = 50ms;
  host.call("agent_ready", R"({"closing":false})");
  // `decide` is given the agent's own receipts, the ones that the `agent_progress` and
  // `agent_resolve` calls below must update for the later queries to see them.
  auto rules = protocol::host::Rules{
      .instance_id = host.agent.instance_id(),
      .hello_data = {},
      .execute = [&](const protocol::Request& r) { return execute_live(host.live, r); },
      .receipts = &host.agent.receipts(),
  };
  auto edit = host.request(OpKind::create, {{"title", "T"}, {"text", "hello"}});
  auto outcome = protocol::host::decide(edit, rules);
  EXPECT_EQ(category(outcome), "timeout");
  // unknown, because the page has the edit and may still apply it. The placeholder receipt is what
  // lets a later query answer pending.
  EXPECT_EQ(outcome.state, "unknown");
  // A copy keeps the edit's identity; only the operation changes, so the query asks about that
  // edit instead of running a new one.
  auto query = edit;
  query.operation = protocol::Operation(OpKind::result);
  EXPECT_EQ(category(protocol::host::decide(query, rules)), "pending");

  // The page saves after the host stopped waiting: progress, then resolve.
  auto event = host.events.next();
  ASSERT_TRUE(event);
  // An unfinished JSON object: each call below appends its outcome and the last brace that closes
  // the whole.
  std::string id = R"({"requestId":")" + edit.request_id + R"(","outcome":)";
  EXPECT_EQ(host.call("agent_progress",
                      id + R"({"state":"appliedPendingSave","data":null,"error":null}})"),
            "null");
  EXPECT_EQ(protocol::host::decide(query, rules).state, "appliedPendingSave");
  EXPECT_EQ(
      host.call("agent_resolve", id + R"({"state":"saved","data":{"id":"n1"},"error":null}})"),
      "null");
  auto kept = protocol::host::decide(query, rules);
  EXPECT_EQ(kept.state, "saved");
  // The retry under the same identity is answered from the receipt, not executed again.
  auto retried = protocol::host::decide(edit, rules);
  EXPECT_EQ(retried.state, "saved");
  // Still the single event of the first attempt, although the edit went through `decide` twice.
  EXPECT_EQ(host.events.count(), 1);
}

TEST(Bridge, AttachChecksItsPathsBeforeTheImportSlot) {
  Host host;
  host.call("agent_ready", R"({"closing":false})");
  auto attach = [&](std::vector<std::string> paths) {
    json::Array list(paths.begin(), paths.end());
    return category(execute_live(
        host.live,
        host.request(OpKind::attach, {{"id", "n"}, {"paths", list}, {"referenceOnly", false}})));
  };
  // The greatest accepted length. 64 such paths pass the check, while 65 paths, no path, or one of
  // 131,073 characters are refused. EXPECT_NE asks only that the limits let the request through,
  // not that the import succeeds.
  std::string longest(131'072, 'p');
  EXPECT_NE(attach(std::vector<std::string>(64, longest)), "invalidInput");
  EXPECT_EQ(attach(std::vector<std::string>(65, "p")), "invalidInput");
  EXPECT_EQ(attach({}), "invalidInput");
  EXPECT_EQ(attach({longest + "p"}), "invalidInput");

  // Keeps the import slot occupied for the rest of the test, so a valid request now answers busy.
  auto held = host.slot.try_take();
  ASSERT_TRUE(held);
  EXPECT_EQ(attach({"a.png"}), "busy");
  // Shows the order of the checks: with the slot taken, an empty list is still invalidInput and
  // not busy.
  EXPECT_EQ(attach({}), "invalidInput");
  auto icon = execute_live(
      host.live,
      host.request(OpKind::import_icon, {{"path", "i.png"}, {"name", "i"}, {"poster", 0}}));
  EXPECT_EQ(category(icon), "busy");
  EXPECT_EQ(icon.failure->message, "正在处理另一张图片，请稍后再试");
  // Bad paths and a busy slot are both settled in the host, so the window hears of none of these
  // requests.
  EXPECT_EQ(host.events.count(), 0);
}

TEST(Bridge, AnImageAnswerWithoutAnExportBecomesAssetUnavailable) {
  Host host;
  host.call("agent_ready", R"({"closing":false})");
  auto answer =
      start(host, host.request(OpKind::image, {{"id", "n"}, {"asset", "a1"}, {"scope", "all"}}));
  // The page reports a successful read, but the image itself has to come from the store, which
  // this host does not have open. The outcome therefore turns from read into notApplied and
  // carries the store's message.
  host.answer_next(R"({"state":"read","data":{"asset":"a1"},"error":null})");
  auto outcome = answer.get();
  EXPECT_EQ(outcome.state, "notApplied");
  EXPECT_EQ(category(outcome), "assetUnavailable");
  EXPECT_EQ(outcome.failure->message, "store closed for the test");
}

TEST(Bridge, StopReleasesEveryWaiter) {
  Host host;
  auto waiting = start(host, host.request(OpKind::list));  // waits for the front end
  // The stop may come before or after the other thread begins to wait; both must end in closing.
  // The next request shows that the stop is lasting and not just a wake-up of those already
  // waiting.
  host.agent.stop();
  EXPECT_EQ(category(waiting.get()), "closing");
  EXPECT_EQ(category(execute_live(host.live, host.request(OpKind::list, {}, "2"))), "closing");
}

TEST(Bridge, HelloReportsVersionStorageAndReadiness) {
  Host host;
  auto data = hello_data(host.live);
  EXPECT_EQ(data["appVersion"], json::Value("0.1.15"));
  EXPECT_EQ(data["storageReady"], json::Value(false));
  EXPECT_EQ(data["handlerReady"], json::Value(false));
  host.call("agent_ready", R"({"closing":true})");
  // Ready means that the page has reported, even if it reported that it is closing; such a page
  // still refuses requests. The data is built anew on each call, so the change shows at once.
  EXPECT_EQ(hello_data(host.live)["handlerReady"], json::Value(true));
}

}  // namespace
}  // namespace pellora::agent

namespace pellora::agent {
namespace {

using protocol::OpKind;

// The host stores the files before the page appends them, and later fills the page's listing
// with the stored records: the page sees prepared nodes, the agent sees each file's state.
TEST(Bridge, AttachPreparesTheFilesAndAttachmentsNameTheirRecords) {
  // Declared before the host so that it is destroyed after it: the open store keeps its files in
  // this folder.
  pellora::testing::TempDir dir;
  Host host(storage::Storage::open(dir / "root", false));
  host.call("agent_ready", R"({"closing":false})");
  const auto notes = (dir / "notes.txt").string();
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // attach reads it.
  std::ofstream(notes) << "hello";

  auto attached = std::async(std::launch::async, [&] {
    return execute_live(host.live, host.request(OpKind::attach, {{"id", "n"},
                                                                 {"paths", json::Array{notes}},
                                                                 {"referenceOnly", false}}));
  });
  auto payload = json::parse(host.answer_next(R"({"state":"saved","data":{},"error":null})"));
  ASSERT_TRUE(payload);
  // A reference into `payload`, which has to stay alive while the nodes and files are read. One
  // path must give one node and one file.
  const json::Value& input = (*payload)["attachments"];
  ASSERT_TRUE(input.is_object());
  ASSERT_EQ(input.find("nodes")->as_array().size(), 1u);
  const auto& files = input.find("files")->as_array();
  ASSERT_EQ(files.size(), 1u);
  // Copied out because the listing below must name the same stored record.
  const std::string ref = files[0].find("refId")->as_string();
  EXPECT_EQ(files[0].find("name")->as_string(), "notes.txt");
  EXPECT_EQ(attached.get().state, "saved");
  EXPECT_TRUE(host.slot.try_take()) << "the slot goes back before the page appends";

  auto listed = std::async(std::launch::async, [&] {
    return execute_live(
        host.live,
        host.request(OpKind::attachments,
                     {{"id", "n"}, {"scope", "all"}, {"offset", 0}, {"limit", 64}}, "2"));
  });
  // The page lists only ids. The host looks up the refId returned by the attach and adds a `file`
  // member to that item; the image item has no such record and must stay without one.
  host.answer_next(R"({"state":"read","data":{"items":[{"type":"file","blockId":"b1","refId":")" +
                   ref + R"("},{"type":"image","blockId":"b2","assetId":"a"}]},"error":null})");
  auto outcome = listed.get();
  const auto& items = outcome.data.find("items")->as_array();
  ASSERT_EQ(items.size(), 2u);
  const json::Value* file = items[0].find("file");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->find("name")->as_string(), "notes.txt");
  EXPECT_TRUE(file->find("available")->as_bool());
  EXPECT_EQ(items[1].find("file"), nullptr);

  // A file that cannot be opened fails the preparation; nothing reaches the page.
  auto missing =
      execute_live(host.live, host.request(OpKind::attach,
                                           {{"id", "n"},
                                            {"paths", json::Array{(dir / "gone.txt").string()}},
                                            {"referenceOnly", true}},
                                           "3"));
  EXPECT_EQ(category(missing), "importFailed");
  // Two events in all, one for the attach and one for the listing; the missing file added none.
  EXPECT_EQ(host.events.count(), 2);
}

}  // namespace
}  // namespace pellora::agent
