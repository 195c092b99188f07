/*
 * Turns JSON text into island actions, then checks what those actions ask of the desktop and do to
 * a controller. The first test covers reading and writing; the later ones build actions in code
 * and hand them to plan_action, which returns flags without taking a controller, or to
 * apply_action, which changes the controller in place. Steps inside a test therefore build on the
 * state left by the step before.
 */
#include "island/action.h"

#include <gtest/gtest.h>

#include "base/json_record.h"
#include "builders.h"

namespace pellora::island::test {
namespace {

namespace action = motion::action;
using motion::Action;

// Throws the parser's message, so a text that should be valid fails with its reason. Texts meant
// to be refused go through json::parse_as directly.
Action parse(std::string_view text) {
  auto a = json::parse_as<Action>(text);
  if (!a)
    throw std::runtime_error(a.error());
  return *a;
}

TEST(Action, ReadsEveryTypeAndRefusesMissingFields) {
  const auto target = std::get<action::Target>(parse(R"({"type":"target","expanded":true})").kind);
  EXPECT_TRUE(target.expanded);
  EXPECT_FALSE(target.edge) << "absent keeps the edge";
  // An explicit null reads like a missing key: both leave the edge empty.
  EXPECT_FALSE(
      std::get<action::Target>(parse(R"({"type":"target","expanded":false,"edge":null})").kind)
          .edge);
  EXPECT_EQ(
      std::get<action::Target>(parse(R"({"type":"target","expanded":false,"edge":"right"})").kind)
          .edge,
      Edge::right);
  EXPECT_EQ(
      std::get<action::Outside>(parse(R"({"type":"outside","transition":7})").kind).transition, 7u);
  EXPECT_EQ(std::get<action::SetMaterial>(parse(R"({"type":"material","material":"liquid"})").kind)
                .material,
            motion::Material::liquid);
  for (const char* text :
       {R"({"type":"ready"})", R"({"type":"toggle"})", R"({"type":"cancelGesture"})",
        R"({"type":"gesture","kind":"se"})", R"({"type":"reducedMotion","enabled":true})",
        R"({"type":"closeFeedback","hovered":true,"pressed":false,"focused":false})"}) {
    const Action a = parse(text);
    // Both sides are parsed before comparing, so spacing in the written text can't fail the check.
    EXPECT_EQ(json::parse(json::to_text(a)).value(), json::parse(text).value()) << "round trip";
  }
  struct Bad {
    const char* text;
    const char* part;
  };
  // A transition of -1 is refused by field name instead of wrapping round to a large id.
  for (auto [text, part] :
       {Bad{R"({"type":"target"})", "missing field `expanded`"},
        Bad{R"({"type":"outside","transition":-1})", "field `transition`"},
        Bad{R"({"type":"material","material":"chrome"})", "unknown variant `chrome`"},
        Bad{R"({"type":"closeFeedback","hovered":true,"pressed":false})", "`focused`"},
        Bad{R"({"type":"fly"})", "unknown variant `fly`"}, Bad{R"({})", "missing field `type`"}}) {
    auto a = json::parse_as<Action>(text);
    ASSERT_FALSE(a) << text;
    EXPECT_NE(a.error().find(part), std::string::npos) << a.error();
  }
}

TEST(Action, PlanSaysWhatTheDesktopDoesAroundIt) {
  // For a toggle, the first flag set to true drops make_visible; for Ready, the second set to true
  // drops show.
  const auto toggle = motion::plan_action({action::Toggle{}}, false, false);
  EXPECT_TRUE(toggle.cancel_link_prompt);
  EXPECT_TRUE(toggle.make_visible);
  EXPECT_FALSE(motion::plan_action({action::Toggle{}}, true, false).make_visible);
  EXPECT_TRUE(motion::plan_action({action::Ready{}}, false, false).show);
  EXPECT_FALSE(motion::plan_action({action::Ready{}}, false, true).show)
      << "a command-line launch stays out of sight";
  EXPECT_FALSE(motion::plan_action({action::Ready{}}, false, false).cancel_link_prompt);
  EXPECT_FALSE(motion::plan_action({action::Target{false, {}}}, false, false).make_visible);
  EXPECT_FALSE(motion::plan_action({action::CloseFeedback{}}, false, false).force_present);
}

TEST(Action, OutsideCollapsesOnlyTheCurrentDockedExpansion) {
  Controller c = started({primary()});
  ASSERT_TRUE(motion::apply_action(c, {action::Target{true, {}}}, {}));
  const auto current = c.transition_id;
  // An outdated id is no error: the call succeeds and leaves the island open, so the result alone
  // doesn't tell whether anything changed.
  ASSERT_TRUE(motion::apply_action(c, {action::Outside{current - 1}}, {}));
  EXPECT_TRUE(c.expanded) << "a stale click";
  motion::ActionContext hidden;
  hidden.hidden = true;
  // The id matches this time, and the hidden context alone keeps the island open.
  ASSERT_TRUE(motion::apply_action(c, {action::Outside{current}}, hidden));
  EXPECT_TRUE(c.expanded);
  // Neither ignored click started a transition, so the saved id is still the current one.
  ASSERT_TRUE(motion::apply_action(c, {action::Outside{current}}, {}));
  EXPECT_FALSE(c.expanded);
}

TEST(Action, CloseFeedbackOnlyWhileExpanded) {
  Controller c = started({primary()});
  ASSERT_TRUE(motion::apply_action(c, {action::CloseFeedback{true, false, false}}, {}));
  EXPECT_EQ(c.feedback.target().scale, 1) << "a collapsed island shows no close feedback";
  c.target(true, std::nullopt);
  ASSERT_TRUE(motion::apply_action(c, {action::CloseFeedback{true, false, false}}, {}));
  // Hovering moves the spring's target from 1 to 1.1; the value has yet to follow, which is why
  // the controller counts as animating.
  EXPECT_EQ(c.feedback.target().scale, 1.1);
  EXPECT_TRUE(c.animating());
}

TEST(Action, MaterialAndReducedMotion) {
  Controller c = started({primary()});
  ASSERT_TRUE(motion::apply_action(c, {action::SetMaterial{motion::Material::liquid}}, {}));
  EXPECT_EQ(c.theme, motion::Theme::light);
  motion::ActionContext system;
  system.system_reduced_motion = true;
  // The action asks for full motion, yet the tuning stays reduced.
  ASSERT_TRUE(motion::apply_action(c, {action::ReducedMotion{false}}, system));
  EXPECT_TRUE(c.tuning.reduced_motion) << "the system setting wins";
}

}  // namespace
}  // namespace pellora::island::test
