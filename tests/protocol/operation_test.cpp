/*
 * Fixes which JSON forms decode to an operation, the single form each is encoded to, and which
 * kinds count as mutating. An operation may arrive as an object tagged with its type or as an
 * array that starts with it. Both end in the same value, so equality and the encoded text do not
 * depend on how the sender wrote it.
 */
#include "protocol/operation.h"

#include <gtest/gtest.h>

namespace pellora::protocol {
namespace {

// A typo in the JSON is reported here as a failure of its own, so it cannot pass for an operation
// that was rightly refused.
Result<Operation> decode(std::string_view text) {
  auto value = json::parse(text);
  EXPECT_TRUE(value) << text;
  return Operation::decode(*value);
}

// Three spellings of one operation: scope omitted, keys in another order, and an array. The
// default is filled in while decoding, hence it shows in the encoded text.
TEST(Operation, ReadDefaultsItsScopeAndEncodesCanonically) {
  auto a = decode(R"({"type":"read","id":"p1"})");
  auto b = decode(R"({"scope":"all","id":"p1","type":"read"})");
  auto c = decode(R"(["read","p1"])");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->encode(), R"({"type":"read","id":"p1","scope":"all"})");
  EXPECT_EQ(*a, *b);
  EXPECT_EQ(*a, *c);
}

// The operation's own fields keep their fixed order, while members inside the document are sorted
// at every depth, including objects within arrays.
TEST(Operation, DocumentsEncodeWithMembersInNameOrder) {
  auto a =
      decode(R"({"type":"replace","id":"p","revision":3,"document":{"z":1,"a":[{"y":0,"b":1}]}})");
  auto b =
      decode(R"({"document":{"a":[{"b":1,"y":0}],"z":1},"revision":3,"type":"replace","id":"p"})");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->encode(), b->encode());
  EXPECT_EQ(a->encode(),
            R"({"type":"replace","id":"p","revision":3,"document":{"a":[{"b":1,"y":0}],"z":1}})");
}

TEST(Operation, AcceptsAndRefusesByTheDecodingRules) {
  struct Case {
    const char* json;
    bool ok;
  };
  // Objects with fields refuse unknown keys, but status, which has none, ignores them. Arrays need
  // the exact number of elements, apart from the optional scope of read. Offsets stop at
  // 4294967295 and revisions at the 64-bit maximum; 5.0 is refused although it is a whole number.
  // A document may be any JSON value, null included, whereas an id may not be null.
  const Case cases[] = {
      {R"({"type":"status","verbose":true})", true},
      {R"({"type":"read","id":"p1","verbose":true})", false},
      {R"({"type":"list","scope":"all","offset":0})", false},
      {R"({"type":"importIcon","path":"/a.gif","name":"a"})", false},
      {R"({"type":"Read","id":"p"})", false},
      {R"({"type":"read ","id":"p"})", false},
      {R"({"type":"unknown"})", false},
      {R"({"type":6})", false},
      {R"({"id":"p"})", false},
      {R"(["read"])", false},
      {R"(["read","p1","all","x"])", false},
      {R"(["status"])", true},
      {R"(["status",1])", false},
      {R"([])", false},
      {R"("read")", false},
      {R"(null)", false},
      {R"({"type":"list","scope":"x","offset":4294967295,"limit":1})", true},
      {R"({"type":"list","scope":"x","offset":4294967296,"limit":1})", false},
      {R"({"type":"list","scope":"x","offset":-1,"limit":1})", false},
      {R"({"type":"list","scope":"x","offset":5.0,"limit":1})", false},
      {R"({"type":"archive","id":"p","revision":18446744073709551615})", true},
      {R"({"type":"attach","id":"p","paths":[],"referenceOnly":false})", true},
      {R"({"type":"attach","id":"p","paths":["a",1],"referenceOnly":false})", false},
      {R"({"type":"attach","id":"p","paths":["a"],"referenceOnly":"true"})", false},
      {R"({"type":"replace","id":"p","revision":1,"document":1})", true},
      {R"({"type":"replace","id":"p","revision":1,"document":null})", true},
      {R"({"type":"open","id":null})", false},
      {R"(["open","p"])", true},
      {R"(["task","p",1,"b",true])", true},
      {R"(["task","p",1,"b"])", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(decode(c.json).has_value(), c.ok) << c.json;
}

// Looks for fragments, leaving the rest of the wording free. The messages separate a wrong shape
// or element count, a missing field, an unknown type name ("Read" differs by case) and a value
// that is neither object nor array.
TEST(Operation, DescribesWhatWasExpected) {
  EXPECT_NE(decode(R"(["open"])").error().find("struct variant Operation::Open with 1 element"),
            std::string::npos);
  EXPECT_NE(decode(R"({"type":"read"})").error().find("struct variant Operation::Read"),
            std::string::npos);
  EXPECT_NE(decode(R"({"type":"Read"})").error().find("variant identifier"), std::string::npos);
  EXPECT_NE(decode("1").error().find("internally tagged enum Operation"), std::string::npos);
}

TEST(Operation, ThirteenKindsMutate) {
  int mutating = 0;
  // Casting the index relies on the kinds being numbered from 0 without gaps.
  for (std::size_t i = 0; i < kOpKinds; ++i)
    mutating += kind_info(static_cast<OpKind>(i)).mutating;
  // A new mutating kind has to change this number, which forces a decision about its flag. The
  // flag matters because the host runs a mutating request once and answers repeats from its
  // receipt.
  EXPECT_EQ(mutating, 13);
  EXPECT_TRUE(Operation(OpKind::import_icon).is_mutating());
  EXPECT_FALSE(Operation(OpKind::open).is_mutating());
  EXPECT_FALSE(Operation(OpKind::expand).is_mutating());
}

}  // namespace
}  // namespace pellora::protocol
