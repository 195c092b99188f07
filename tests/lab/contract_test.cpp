#include "lab/contract.h"

#include <gtest/gtest.h>

namespace pellora::lab::contract {
namespace {

constexpr std::string_view kSnapshot =
    R"({"schemaVersion":1,"pageId":"sample-page","revision":7,"title":"标题","text":"a\nb"})";

TEST(ContractJson, ReadsBothActionsAndWritesThemBack) {
  auto expand = json::parse_as<Action>(R"({"type":"expand","intent":3})");
  ASSERT_TRUE(expand) << expand.error();
  EXPECT_EQ(expand->intent(), 3u);
  EXPECT_EQ(json::to_text(*expand), R"({"type":"expand","intent":3})");

  const std::string text =
      std::string(R"({"type":"collapse","intent":2,"requestId":"sample-2-7",)") + R"("snapshot":)" +
      std::string(kSnapshot) + "}";
  auto collapse = json::parse_as<Action>(text);
  ASSERT_TRUE(collapse) << collapse.error();
  const auto& c = std::get<Collapse>(collapse->value);
  EXPECT_EQ(c.request_id, "sample-2-7");
  EXPECT_EQ(c.snapshot, (Snapshot{1, "sample-page", 7, "标题", "a\nb"}));
  EXPECT_EQ(json::to_text(*collapse), text);
}

TEST(ContractJson, RefusesUnknownMissingAndRepeatedKeys) {
  const char* refused[] = {
      R"({"type":"expand","intent":1,"extra":true})",
      R"({"type":"expand"})",
      R"({"type":"expand","intent":1,"intent":2})",
      R"({"type":"open","intent":1})",
      R"({"intent":1})",
      R"({"type":"collapse","intent":1,"requestId":"r","snapshot":{"schemaVersion":1,)"
      R"("pageId":"sample-page","revision":0,"title":"","text":"","mood":"x"}})",
      R"({"type":"collapse","intent":1,"requestId":"r","snapshot":{"schemaVersion":1,)"
      R"("pageId":"sample-page","revision":0,"title":""}})",
      R"({"type":"expand","intent":-1})",
  };
  for (const char* text : refused)
    EXPECT_FALSE(json::parse_as<Action>(text)) << text;
  auto unknown = json::parse_as<Action>(R"({"type":"open","intent":1})");
  EXPECT_NE(unknown.error().find("unknown variant `open`"), std::string::npos);
}

TEST(ContractJson, WritesEveryReplyKeyInOrderWithNulls) {
  Reply stale{ReplyOutcome::stale, {Mode::expanded, 4, std::nullopt}, {}, {}, {}};
  EXPECT_EQ(json::to_text(stale),
            R"({"outcome":"stale","state":{"mode":"expanded","intent":4,"savedRevision":null},)"
            R"("requestId":null,"pageId":null,"revision":null})");
  Resumed resumed{Snapshot{1, "sample-page", 7, "标题", "a\nb"}, {Mode::expanded, 2, 7}};
  EXPECT_EQ(json::to_text(resumed),
            R"({"snapshot":)" + std::string(kSnapshot) +
                R"(,"state":{"mode":"expanded","intent":2,"savedRevision":7}})");
}

}  // namespace
}  // namespace pellora::lab::contract
