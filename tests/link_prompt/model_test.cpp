#include <gtest/gtest.h>

#include "link_prompt/model.h"

namespace pellora::link_prompt {
namespace {

Model enabled_model() {
  Model model;
  model.enabled = true;
  return model;
}

TEST(LinkPromptModel, CopiedTextsBecomeOffersAtTheIslandsEdge) {
  struct Case {
    const char* text;
    Edge edge;
    Phase phase;
    const char* domain;
  };
  const Case cases[] = {
      {"  https://Example.com/a b", Edge::top, Phase::none, ""},  // white space inside
      {"\thttps://Example.com/path?q=1 \n", Edge::top, Phase::top_prompt, "example.com"},
      {"WWW.example.org", Edge::left, Phase::side_icon, "www.example.org"},
      {"ftp://example.com", Edge::right, Phase::none, ""},
      {"just words", Edge::top, Phase::none, ""},
  };
  for (const Case& c : cases) {
    Model model = enabled_model();
    model.sequence = 4;
    EXPECT_TRUE(model.receive(4, c.text, c.edge, 1000)) << c.text;
    EXPECT_EQ(model.phase, c.phase) << c.text;
    EXPECT_EQ(model.domain, c.domain) << c.text;
    EXPECT_EQ(model.sequence, 5u);
    EXPECT_EQ(model.generation, 1u);
    if (c.phase != Phase::none) {
      EXPECT_EQ(model.expires_at, 6000u);
    }
  }
}

TEST(LinkPromptModel, OnlyTheNewestTicketOfAnEnabledPromptIsTaken) {
  Model model = enabled_model();
  model.sequence = 3;
  EXPECT_FALSE(model.receive(2, "https://a.example", Edge::top, 0));
  model.enabled = false;
  EXPECT_FALSE(model.receive(3, "https://a.example", Edge::top, 0));
  EXPECT_EQ(model.generation, 0u);
  EXPECT_EQ(model.phase, Phase::none);
}

TEST(LinkPromptModel, ClicksOpenOnlyAVisibleOfferOfTheirGeneration) {
  Model side = enabled_model();
  ASSERT_TRUE(side.receive(0, "https://side.example/x", Edge::left, 0));
  const std::uint64_t g = side.generation;
  EXPECT_FALSE(side.click(g, Click::open, 10));  // "open" on the icon closes it
  EXPECT_EQ(side.phase, Phase::none);

  Model card = enabled_model();
  ASSERT_TRUE(card.receive(0, "https://side.example/x", Edge::right, 0));
  EXPECT_FALSE(card.click(card.generation + 1, Click::card, 10));  // an older status
  EXPECT_EQ(card.phase, Phase::side_icon);
  EXPECT_FALSE(card.click(card.generation, Click::card, 4000));
  EXPECT_EQ(card.phase, Phase::side_card);
  EXPECT_EQ(card.expires_at, 9000u);  // five seconds from the click
  auto opened = card.click(card.generation, Click::open, 8999);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->href, "https://side.example/x");
  EXPECT_EQ(card.phase, Phase::none);

  Model late = enabled_model();
  ASSERT_TRUE(late.receive(0, "https://top.example", Edge::top, 0));
  EXPECT_FALSE(late.click(late.generation, Click::open, 5000));
  EXPECT_EQ(late.phase, Phase::none);
  EXPECT_TRUE(late.domain.empty());
}

}  // namespace
}  // namespace pellora::link_prompt
