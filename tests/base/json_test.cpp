/*
 * Tests the JSON parser and writer, first on plain values and then on records that are mapped to
 * C++ structs. Sample and Edge supply the field and variant names through json_fields and
 * json_names, which to_text and parse_as use in both directions.
 */
#include <gtest/gtest.h>

#include <optional>

#include "base/json.h"
#include "base/json_record.h"

namespace pellora::json {
namespace {

enum class Edge { top, left, right };
// The parameter is not used; its type only selects the overload for this enum.
constexpr auto json_names(Edge) {
  return std::array{std::pair{Edge::top, std::string_view("top")},
                    std::pair{Edge::left, std::string_view("left")},
                    std::pair{Edge::right, std::string_view("right")}};
}

struct Sample {
  std::string page_id;
  std::uint64_t revision = 0;
  std::optional<Edge> edge;
  std::vector<std::int32_t> sizes;
  // The order of this tuple is the order in which the fields are written. Only the optional `edge`
  // may be absent from the input.
  static constexpr auto json_fields() {
    return std::tuple{field("pageId", &Sample::page_id), field("revision", &Sample::revision),
                      field("edge", &Sample::edge), field("sizes", &Sample::sizes)};
  }
};

TEST(Json, RefusesWhatTheFormatForbidsOrWeRefuse) {
  const char* cases[] = {
      R"({"a":1,"a":2})",  // repeated key
      R"("\ud800")",       // lone high surrogate
      R"("\udc00x")",      // lone low surrogate
      "\"\xff\"",          // invalid UTF-8
      "[1,]",              // trailing comma
      "{} {}",             // trailing content
  };
  for (const char* text : cases)
    EXPECT_FALSE(parse(text)) << text;

  // 127 nested arrays are accepted, and one more level, 128, is refused.
  std::string deep(127, '[');
  deep += std::string(127, ']');
  EXPECT_TRUE(parse(deep));
  EXPECT_FALSE(parse("[" + deep + "]"));
}

TEST(Json, KeepsIntegersFractionsAndTextExactly) {
  auto v = parse(R"({"big":18446744073709551615,"neg":-9223372036854775808,"f":1.0,)"
                 R"("s":"a/é\u0000b"})");
  ASSERT_TRUE(v) << v.error();
  std::uint64_t big = 0;
  // The largest 64-bit unsigned value would be rounded if it passed through a double, which is
  // exact only up to 2^53.
  EXPECT_TRUE(v->find("big")->get_uint64(big));
  EXPECT_EQ(big, 18446744073709551615ull);
  EXPECT_TRUE(v->find("f")->is_fraction());
  // The length is given because the text holds a zero byte: a, /, two bytes for é, the zero and b
  // make 6.
  EXPECT_EQ(v->find("s")->as_string(), std::string("a/é\0b", 6));
  // A plain object is written with its keys sorted, so "f" now comes before "neg"; 1.0 keeps its
  // fraction.
  EXPECT_EQ(write(*v),
            R"({"big":18446744073709551615,"f":1.0,"neg":-9223372036854775808,"s":"a/é\u0000b"})");
}

TEST(Json, RecordsRoundTripInDeclaredOrder) {
  Sample s{"p-1", 7, Edge::left, {1, -2}};
  EXPECT_EQ(to_text(s), R"({"pageId":"p-1","revision":7,"edge":"left","sizes":[1,-2]})");
  // Field order in the input does not matter, the unknown "extra" is ignored, and the absent
  // `edge` stays empty.
  auto back = parse_as<Sample>(R"({"sizes":[],"revision":3,"pageId":"x","extra":true})");
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->revision, 3u);
  EXPECT_FALSE(back->edge);
}

TEST(Json, RecordMismatchesAreDescribed) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {R"({"revision":1,"sizes":[]})", "missing field `pageId`"},
      {R"({"pageId":"x","revision":1.5,"sizes":[]})", "field `revision`: invalid type"},
      {R"({"pageId":"x","revision":-1,"sizes":[]})", "field `revision`: integer out of range"},
      {R"({"pageId":"x","revision":1,"sizes":[4294967296]})", "field `sizes`: integer out"},
      {R"({"pageId":"x","revision":1,"edge":"down","sizes":[]})", "unknown variant `down`"},
  };
  for (const auto& c : cases) {
    auto r = parse_as<Sample>(c.text);
    ASSERT_FALSE(r) << c.text;
    // Only a part of the message has to match, so "integer out" is enough for 4294967296, which is
    // 2^32 and too large for an int32.
    EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();
  }
}

}  // namespace
}  // namespace pellora::json
