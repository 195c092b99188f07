/*
 * Sends frames over a connected socket pair and checks how the reader limits size, nesting,
 * trailing bytes and waiting time. A frame is a four-byte length followed by a JSON body. Raw
 * sends build the malformed frames that the regular writer would not produce, while the reader on
 * the other end gets a deadline so that a mistake fails instead of hanging.
 */
#include "protocol/frame.h"

#include <sys/socket.h>

#include <gtest/gtest.h>

#include <thread>

#include "base/unique_fd.h"

namespace pellora::protocol {
namespace {

using namespace std::chrono_literals;

struct Pair {
  UniqueFd a, b;
  Pair() {
    int fds[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    a.reset(fds[0]);
    b.reset(fds[1]);
  }
};

Deadline soon() {
  return std::chrono::steady_clock::now() + 10s;
}

// Encodes the length least significant byte first, whatever the machine's byte order: 10 becomes
// 0a 00 00 00.
std::string header(std::uint32_t n) {
  std::string h;
  for (int i = 0; i < 4; ++i)
    h.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
  return h;
}

// Expects one send to take all the bytes, which suits the short frames used here; a body near the
// budget needs a reader draining the socket at the same time.
void send_raw(int fd, std::string_view bytes) {
  ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(bytes.size()));
}

TEST(Frame, LengthOutsideTheBudgetIsRefusedBeforeTheBody) {
  for (std::uint32_t n : {0u, 4'194'305u}) {
    Pair p;
    send_raw(p.a.get(), header(n));  // no body follows: reading it would hang
    auto r = read_request(p.b.get(), soon());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "Frame exceeds protocol budget");
  }
  Pair p;
  send_raw(p.a.get(), header(8'388'609));
  EXPECT_EQ(read_response(p.b.get(), soon()).error().kind, FrameError::Kind::budget);
}

TEST(Frame, BodiesAtTheBudgetPass) {
  for (std::size_t budget : {kRequestBudget, kResponseBudget}) {
    Pair p;
    // The two quotes count towards the body, so budget - 2 letters make a JSON string of exactly
    // budget bytes.
    std::string body = "\"" + std::string(budget - 2, 'x') + "\"";
    // A body of this size can exceed the socket's buffer, so the write would block until its
    // deadline if the same thread had to read afterwards.
    std::thread writer([&] { ASSERT_TRUE(write_frame(p.a.get(), body, budget, soon())); });
    auto got = read_frame(p.b.get(), budget, soon());
    writer.join();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->size(), budget);
    // One byte over the budget. Nobody is reading any more, so the refusal has to come from the
    // length, before the body is written.
    EXPECT_EQ(write_frame(p.a.get(), body + " ", budget, soon()).error().message,
              "Frame exceeds protocol budget");
  }
}

TEST(Frame, RoundTripsAndTrailingBytes) {
  Pair p;
  auto hello = Request::hello();
  ASSERT_TRUE(write_request(p.a.get(), hello, soon()));
  auto back = read_request(p.b.get(), soon());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->to_json(), hello.to_json());

  // Whitespace after the JSON value is accepted, any other text is a parse error. All frames share
  // one connection, so each read must consume exactly its own frame for the next to start at a
  // header.
  std::string ok = hello.to_json() + " \t\r\n";
  send_raw(p.a.get(), header(ok.size()) + ok);
  EXPECT_TRUE(read_request(p.b.get(), soon()));
  std::string bad = hello.to_json() + " x";
  send_raw(p.a.get(), header(bad.size()) + bad);
  EXPECT_EQ(read_request(p.b.get(), soon()).error().kind, FrameError::Kind::parse);
}

TEST(Frame, NestingIsBoundedAt127WithTheMessageCounted) {
  auto nested = [](int levels) {  // the request object plus the operation plus the rest
    // The request and operation objects use two levels. For 127 that leaves 125 nested arrays, the
    // deepest accepted; 128 gives 126 and is refused.
    std::string doc = std::string(levels - 2, '[') + std::string(levels - 2, ']');
    return R"({"protocol":1,"requestId":"a","instanceId":"b","expiresAt":1,)"
           R"("operation":{"type":"replace","id":"p","revision":1,"document":)" +
           doc + "}}";
  };
  for (auto [levels, ok] : {std::pair{127, true}, std::pair{128, false}}) {
    Pair p;
    std::string body = nested(levels);
    send_raw(p.a.get(), header(body.size()) + body);
    EXPECT_EQ(read_request(p.b.get(), soon()).has_value(), ok) << levels;
  }
}

TEST(Frame, HalfSentAndEndedFramesFail) {
  Pair p;
  // Announces ten body bytes and delivers four, so the reader has to wait for the rest.
  send_raw(p.a.get(), header(10) + "{\"a\"");
  auto timed = read_frame(p.b.get(), kRequestBudget, std::chrono::steady_clock::now() + 50ms);
  EXPECT_EQ(timed.error().kind, FrameError::Kind::timeout);
  // Closing the sending end means no more bytes can come, which must be reported as the end of the
  // stream rather than after the full deadline.
  p.a.reset();
  EXPECT_EQ(read_frame(p.b.get(), kRequestBudget, soon()).error().kind,
            FrameError::Kind::end_of_stream);
}

}  // namespace
}  // namespace pellora::protocol
