/*
 * Checks how the cache answers repeated requests: the first admit of an id returns nothing and
 * records it, and later ones get the stored outcome or a refusal. Times are plain numbers passed
 * in, so expiry is tested without waiting.
 */
#include "protocol/cache.h"

#include <gtest/gtest.h>

namespace pellora::protocol::cache {
namespace {

Request call(std::string id, std::uint64_t expiry, std::string page = "p") {
  return Request{1, std::move(id), "i", expiry,
                 Operation(OpKind::archive, {{"id", page}, {"revision", 4}})};
}

TEST(Cache, FingerprintIsTheCanonicalOperationAndExpiry) {
  // The request id "a" is not part of the hashed text, so the fingerprint tells whether two
  // requests under one id ask for the same thing.
  EXPECT_EQ(fingerprint(call("a", 99)), sha256(R"([{"type":"archive","id":"p","revision":4},99])"));
}

TEST(Cache, RetriesGetTheReceiptAndOtherCallsAreRefused) {
  Cache cache;
  EXPECT_FALSE(cache.admit(call("a", 100), 10));
  auto pending = cache.admit(call("a", 100), 10);
  ASSERT_TRUE(pending);
  EXPECT_EQ(pending->failure->category, "pending");
  EXPECT_EQ(pending->state, "unknown");

  auto saved = Outcome::ok(state::saved, json::Value("done"));
  cache.update("a", saved);
  EXPECT_EQ(*cache.admit(call("a", 100), 10), saved);
  EXPECT_EQ(cache.result("a", 10), saved);
  // Same id, but an expiry of 101 instead of 100, or another page, changes the fingerprint; the
  // saved outcome must not be given out for a different request.
  EXPECT_EQ(cache.admit(call("a", 101), 10)->failure->category, "requestIdReused");
  EXPECT_EQ(cache.admit(call("a", 100, "q"), 10)->failure->category, "requestIdReused");
  // An update for an id that was not admitted is dropped, so the size stays 1.
  cache.update("never", saved);
  EXPECT_EQ(cache.size(), 1u);
}

TEST(Cache, CapacityAndExpiry) {
  Cache cache;
  for (int i = 0; i < 256; ++i)
    ASSERT_FALSE(cache.admit(call(std::to_string(i), i == 0 ? 50 : 1000), 10));
  EXPECT_EQ(cache.admit(call("new", 1000), 10)->failure->category, "capacity");
  // A known id is still answered when the cache is full; capacity limits only new ones.
  EXPECT_EQ(cache.admit(call("7", 1000), 10)->failure->category, "pending");
  // The entry expiring at 50 goes at 50 exactly, which makes room.
  EXPECT_EQ(cache.result("0", 50).failure->category, "unknownRequest");
  EXPECT_FALSE(cache.admit(call("new", 1000), 50));
}

TEST(Cache, OversizedOutcomesBecomeInvalidReceipts) {
  Cache cache;
  ASSERT_FALSE(cache.admit(call("a", 100), 10));
  auto sized = [](std::size_t total) {
    // Measures the JSON around an empty string, then fills up with "x", which needs no escaping
    // and adds one byte each. The outcome is thus exactly total bytes long: 32,768 is kept, 32,769
    // is not.
    auto empty = Outcome::ok(state::saved, json::Value("")).to_json().size();
    return Outcome::ok(state::saved, json::Value(std::string(total - empty, 'x')));
  };
  cache.update("a", sized(32'768));
  EXPECT_EQ(cache.result("a", 10).state, "saved");
  cache.update("a", sized(32'769));
  EXPECT_EQ(cache.result("a", 10).failure->category, "invalidReceipt");
}

}  // namespace
}  // namespace pellora::protocol::cache
