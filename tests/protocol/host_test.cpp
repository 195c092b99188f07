/*
 * Drives the host's decision logic directly, then through a socket served on a second thread. The
 * rules supply identity, clock, executor and receipt store, and decide turns a request into an
 * outcome: it validates first, then either answers from a receipt or calls the executor. The
 * fixture counts executions, which is how a repeated answer is told apart from a repeated action.
 * The served cases check when a connection ends and that bad input gets no reply.
 */
#include "protocol/host.h"

#include <sys/socket.h>

#include <gtest/gtest.h>

#include <thread>

#include "base/unique_fd.h"
#include "protocol/frame.h"

namespace pellora::protocol::host {
namespace {

using namespace std::chrono_literals;
constexpr std::uint64_t kNow = 1'000'000;

// Rules wired to a fixed clock and a counting executor. The lambda captures this and the rules
// point at receipts, so a Host must stay where it was constructed.
struct Host {
  Receipts receipts;
  int executed = 0;
  Outcome next = Outcome::ok(state::saved, json::Value("done"));
  Rules rules;
  Host() {
    rules.instance_id = "inst";
    rules.hello_data = [] { return hello_data("production", true); };
    rules.execute = [this](const Request&) {
      ++executed;
      return next;
    };
    rules.receipts = &receipts;
    rules.clock = [] { return kNow; };
  }
};

// Builds a request addressed to the fixture's instance; tests change one property at a time from
// there.
Request call(std::string id, std::uint64_t expires, OpKind kind = OpKind::create) {
  return Request{1, std::move(id), "inst", expires, Operation(kind)};
}

TEST(Host, ChecksComeInTheirOrder) {
  struct Case {
    Request request;
    const char* category;
  };
  // Hello has an empty instance id and an expiry of 0 and still passes, so it skips those checks,
  // but not the protocol check, which comes first.
  auto hello = Request::hello();
  auto wrong_protocol = hello;
  wrong_protocol.protocol = 2;
  auto other_instance = call("inst:1", kNow + 10);
  other_instance.instance_id = "old";
  // Covers both sides of each limit. An expiry equal to now is already expired, 600,000 ahead is
  // the farthest accepted, and 600,001 is invalid. An id may have 128 characters: "inst:" plus 123
  // passes, plus 124 does not. "instx" lacks the "inst:" prefix, so it counts as belonging to
  // another run.
  Case cases[] = {
      {wrong_protocol, "protocolMismatch"},
      {hello, ""},
      {call("", kNow + 10), "invalidInput"},
      {other_instance, "requestExpired"},
      {call("inst:1", kNow), "requestExpired"},
      {call("inst:1", kNow + 600'000), ""},
      {call("inst:2", kNow + 600'001), "invalidInput"},
      {call("inst:" + std::string(123, 'x'), kNow + 10), ""},
      {call("inst:" + std::string(124, 'x'), kNow + 10), "invalidInput"},
      {call("instx", kNow + 10), "requestExpired"},
  };
  for (const auto& c : cases) {
    // A new host for each case keeps receipts apart; "inst:1" occurs more than once in the table.
    Host host;
    auto outcome = decide(c.request, host.rules);
    EXPECT_EQ(outcome.failure ? outcome.failure->category : "", c.category) << c.request.to_json();
  }
  Host host;
  auto hello_outcome = decide(Request::hello(), host.rules);
  EXPECT_EQ(hello_outcome.data.find("handlerReady")->as_bool(), true);
  EXPECT_EQ(host.executed, 0);
}

TEST(Host, MutatingRequestsExecuteOnceAndKeepTheirReceipt) {
  Host host;
  auto first = call("inst:a", kNow + 10);
  EXPECT_EQ(decide(first, host.rules).state, "saved");
  EXPECT_EQ(decide(first, host.rules).state, "saved");
  EXPECT_EQ(host.executed, 1);
  // The query reuses the id of the request it asks about, since that id is the key of the receipt.
  auto query = call("inst:a", kNow + 10, OpKind::result);
  EXPECT_EQ(decide(query, host.rules).data, json::Value("done"));

  host.next = Outcome::error(state::not_applied, "busy", "Another image import is in progress");
  auto refused = call("inst:b", kNow + 10);
  decide(refused, host.rules);
  // A refusal is kept like a success. The executor would answer "busy" again, so it is the count
  // below that proves it was not called.
  EXPECT_EQ(decide(refused, host.rules).failure->category, "busy");
  EXPECT_EQ(host.executed, 2);

  // An outcome in the unknown state is no final result, so a later query reports it as pending.
  host.next = Outcome::error(state::unknown, "timeout", "Live operation may still complete");
  auto slow = call("inst:c", kNow + 10);
  decide(slow, host.rules);
  EXPECT_EQ(decide(call("inst:c", kNow + 10, OpKind::result), host.rules).failure->category,
            "pending");

  auto expand = call("inst:d", kNow + 10, OpKind::expand);
  decide(expand, host.rules);
  decide(expand, host.rules);
  // One run each for a, b and c and two for d: expand does not mutate, so it runs every time and
  // leaves no receipt. Result queries never reach the executor.
  EXPECT_EQ(host.executed, 5);
  EXPECT_EQ(decide(call("inst:d", kNow + 10, OpKind::result), host.rules).failure->category,
            "unknownRequest");
}

struct Connection {
  UniqueFd client, server;
  Connection() {
    int fds[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    client.reset(fds[0]);
    server.reset(fds[1]);
  }
};

Deadline soon() {
  return std::chrono::steady_clock::now() + 10s;
}

TEST(Host, ServesTwoRequestsThenCloses) {
  Host host;
  host.rules.clock = {};
  Connection c;
  std::thread server([&] {
    serve(c.server.get(), host.rules);
    // Closing the server's end once serve returns is what lets the client see the end of the
    // stream.
    c.server.reset();
  });
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(write_request(c.client.get(), Request::hello(), soon()));
    auto answer = read_response(c.client.get(), soon());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->instance_id, "inst");
  }
  // The write's result is ignored because the server may or may not have closed by now; what
  // counts is that no third answer arrives.
  write_request(c.client.get(), Request::hello(), soon());
  EXPECT_FALSE(read_response(c.client.get(), soon()));
  server.join();
}

TEST(Host, GarbageAndIdleConnectionsEndWithoutAnAnswer) {
  // In turn: a body that is no JSON, a length over the budget, JSON that is no request, and half a
  // header. The explicit lengths keep the embedded NUL bytes in the strings.
  const std::string garbage[] = {std::string("\x05\x00\x00\x00hello", 9),
                                 std::string("\xff\xff\xff\xff", 4),
                                 std::string("\x02\x00\x00\x00{}", 6), std::string("\x01\x00", 2)};
  for (const auto& bytes : garbage) {
    Host host;
    // The client keeps its end open, so the half header can end only through this timeout, well
    // inside the client's own ten seconds.
    host.rules.read_timeout = 100ms;
    Connection c;
    std::thread server([&] {
      serve(c.server.get(), host.rules);
      c.server.reset();
    });
    ::send(c.client.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    auto answer = read_frame(c.client.get(), kResponseBudget, soon());
    EXPECT_EQ(answer.error().kind, FrameError::Kind::end_of_stream);
    server.join();
    EXPECT_EQ(host.executed, 0);
  }
}

}  // namespace
}  // namespace pellora::protocol::host
