/*
 * Pins the JSON form of requests, responses and outcomes, both as written and as accepted. Reading
 * is deliberately uneven: requests and error objects refuse unknown keys, responses ignore them at
 * the top level. Writing has one fixed form with set field order, so the expected strings are
 * compared whole. The factory functions at the end show which identity fields are copied, replaced
 * or left empty.
 */
#include "protocol/messages.h"

#include <gtest/gtest.h>

namespace pellora::protocol {
namespace {

// The text must be valid JSON, since the parse result is dereferenced unchecked; a failure
// returned here therefore comes from the reading rules.
Result<Request> request(std::string_view text) {
  return Request::read(*json::parse(text));
}

Result<Response> response(std::string_view text) {
  return Response::read(*json::parse(text));
}

TEST(Messages, HelloRequestIsWrittenInFieldOrder) {
  auto hello = Request::hello();
  // The id is generated anew, so the test checks its length and splices the value into the
  // expected text.
  EXPECT_EQ(hello.request_id.size(), 36u);
  EXPECT_EQ(hello.to_json(),
            R"({"protocol":1,"requestId":")" + hello.request_id +
                R"(","instanceId":"","expiresAt":0,"operation":{"type":"hello"}})");
}

TEST(Messages, RequestsAreReadStrictly) {
  // Left without its braces so that each case can append keys before closing the object.
  constexpr auto base = R"("protocol":1,"requestId":"i:1","instanceId":"i","expiresAt":5,)"
                        R"("operation":{"type":"status"})";
  EXPECT_TRUE(request(std::string("{") + base + "}"));
  EXPECT_FALSE(request(std::string("{") + base + R"(,"extra":1})"));
  EXPECT_FALSE(request(R"({"protocol":1,"requestId":"i:1","instanceId":"i","expiresAt":5})"));
  EXPECT_FALSE(request(R"({"protocol":-1,"requestId":"","instanceId":"","expiresAt":0,)"
                       R"("operation":{"type":"hello"}})"));
  // 4294967296 is 2^32, one more than an unsigned 32-bit field can hold; it must be refused, not
  // wrapped to 0.
  EXPECT_FALSE(request(R"({"protocol":4294967296,"requestId":"","instanceId":"",)"
                       R"("expiresAt":0,"operation":{"type":"hello"}})"));
  // Arrays list the fields by position. The operation omits its last one, scope, which becomes
  // "all", and writing always returns to the object form.
  auto array = request(R"([1,"i:1","i",5,["read","p"]])");
  ASSERT_TRUE(array);
  EXPECT_EQ(array->operation.text("scope"), "all");
  EXPECT_EQ(array->to_json(),
            R"({"protocol":1,"requestId":"i:1","instanceId":"i",)"
            R"("expiresAt":5,"operation":{"type":"read","id":"p","scope":"all"}})");
}

TEST(Messages, ResponsesIgnoreExtraKeysAndMayOmitTheError) {
  auto r = response(R"({"protocol":1,"requestId":"a","instanceId":"b","expiresAt":2,)"
                    R"("state":"read","data":{"x":1},"more":true})");
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->outcome.failure);
  // Only the error may be left out. Without data the response is refused, even though null would
  // be a valid value for it.
  EXPECT_FALSE(response(R"({"protocol":1,"requestId":"a","instanceId":"b","expiresAt":2,)"
                        R"("state":"read"})"));
  // All seven values are present, so it is the array form itself that responses do not accept.
  EXPECT_FALSE(response(R"([1,"a","b",2,"read",null,null])"));
  // The extra "x" lies inside the error object, where the leniency of the outer object does not
  // apply.
  auto failed = response(R"({"protocol":1,"requestId":"a","instanceId":"b","expiresAt":2,)"
                         R"("state":"notApplied","data":null,)"
                         R"("error":{"category":"busy","message":"m","x":1}})");
  EXPECT_FALSE(failed);
}

TEST(Messages, OutcomesAlwaysWriteDataAndError) {
  // The unused half is written as null instead of being dropped, so a reader finds the same three
  // keys every time.
  EXPECT_EQ(Outcome::error("notApplied", "busy", "m").to_json(),
            R"({"state":"notApplied","data":null,"error":{"category":"busy","message":"m"}})");
  EXPECT_EQ(Outcome::ok("read", json::Value(3)).to_json(),
            R"({"state":"read","data":3,"error":null})");
  EXPECT_TRUE(Outcome::read(*json::parse(R"({"state":"saved","data":null})")));
  EXPECT_FALSE(Outcome::read(*json::parse(R"({"state":"saved"})")));
  // An outcome read by itself is strict about extra keys, unlike the response that carries the
  // same fields.
  EXPECT_FALSE(Outcome::read(*json::parse(R"({"state":"saved","data":1,"x":2})")));
}

TEST(Messages, ResponsesCarryTheRequestIdentityAndTheAnsweringInstance) {
  // The request names "other" but "me" answers: the response takes over the request's id and
  // expiry and puts in the answering instance.
  Request r{1, "me:1", "other", 77, Operation(OpKind::status)};
  auto made = Response::make(r, "me", Outcome::ok(state::read, nullptr));
  EXPECT_EQ(made.to_json(), R"({"protocol":1,"requestId":"me:1","instanceId":"me",)"
                            R"("expiresAt":77,"state":"read","data":null,"error":null})");
  // Made without any request or host, so it gets an id of its own, no instance and an expiry of 0,
  // and states that nothing was applied.
  auto local = Response::transport("unavailable", "gone");
  EXPECT_EQ(local.request_id.size(), 36u);
  EXPECT_EQ(local.instance_id, "");
  EXPECT_EQ(local.expires_at, 0u);
  EXPECT_EQ(local.outcome.state, "notApplied");
}

// Sorted by bytes, "requestTimeoutMs" comes before "retentionMs" because q is less than t.
TEST(Messages, HelloDataKeysAreInByteOrder) {
  EXPECT_EQ(json::write(hello_data("production", false)),
            R"({"appVersion":"0.1.0","connectionReady":true,"handlerReady":false,)"
            R"("profile":"production","requestTimeoutMs":30000,"retentionMs":600000})");
}

}  // namespace
}  // namespace pellora::protocol
