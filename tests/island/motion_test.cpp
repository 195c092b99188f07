// The motion service on a real X display: the first launch's pill, opening it with the frame
// clock, and the clock stopping at rest.
#include "island/motion.h"

#include <gtest/gtest.h>

#include "island/commands.h"
#include "native/desktop_fixture.h"
#include "native/display.h"
#include "native/main_loop.h"

namespace pellora::island::motion {
namespace {

using testing::pump_until;

struct Island : testing::TestDesktop {
  std::unique_ptr<Motion> motion;
  Status start() {
    PL_TRY(TestDesktop::start("motion"));
    motion = std::make_unique<Motion>(*desktop, *desktop);
    return {};
  }
};

TEST(Motion, FirstLaunchPillOpensWithTheClockThatThenStops) {
  if (!testing::ensure_display())
    GTEST_SKIP() << "no X display and no Xvfb";
  Island island;
  ASSERT_TRUE(island.start());
  Motion& m = *island.motion;
  ASSERT_TRUE(m.initialize(WindowMemory{}, std::nullopt, false, false));
  ASSERT_TRUE(m.handle({action::Ready{}}, false, false));

  auto first = m.layout();
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first->geometry.body.width, 248);
  EXPECT_EQ(first->geometry.body.height, 32);
  ASSERT_TRUE(first->motion);
  EXPECT_EQ(first->motion->material, Material::black);
  EXPECT_FALSE(first->motion->active);
  auto frame = m.screen();
  ASSERT_TRUE(frame);
  EXPECT_EQ(first->x + (first->geometry.body.x + 124) * first->scale,
            (frame->width / 2) * first->scale)
      << "centred on the display";
  EXPECT_EQ(first->y, 0);
  EXPECT_FALSE(island.desktop->focused("main")) << "the pill does not take the keyboard";

  ASSERT_TRUE(m.handle({action::Toggle{}}, false, false));
  ASSERT_TRUE(pump_until(
      [&] {
        auto l = m.layout();
        return l && l->motion && l->motion->openness == 1 && !l->motion->active;
      },
      std::chrono::seconds(20)));
  EXPECT_TRUE(m.expanded());
  const auto rest = m.layout()->generation;
  // At rest the clock is gone: a toggle starts a new one, and its frames publish again.
  ASSERT_TRUE(m.handle({action::Toggle{}}, false, false));
  ASSERT_TRUE(pump_until(
      [&] {
        auto l = m.layout();
        return l && l->generation > rest + 2 && !l->motion->active && l->motion->openness == 0;
      },
      std::chrono::seconds(20)));
  EXPECT_FALSE(m.expanded());
  auto memory = m.current_window_memory();
  ASSERT_TRUE(memory);
  EXPECT_EQ(memory->edge, "top");

  // The page commands, with the window checks.
  register_commands(island.commands, m, {});
  auto call = [&](const char* name, const char* label, std::string body) {
    shell::Answer answer;
    island.commands.dispatch({name, std::move(body), false, {label}},
                             [&](shell::Answer a) { answer = std::move(a); });
    return answer;
  };
  EXPECT_EQ(call("island_layout", "settings", "{}").body,
            "Only the main window may mutate the sample");
  EXPECT_TRUE(call("island_layout", "main", "{}").body.starts_with(R"({"hwnd":0,)"));
  EXPECT_EQ(call("motion_action", "main", R"({"action":{"type":"toggle"}})").kind,
            shell::Answer::Kind::json);
  EXPECT_TRUE(m.expanded());
  EXPECT_EQ(call("motion_action", "main", R"({"action":{"type":"fly"}})").kind,
            shell::Answer::Kind::failure);
  EXPECT_EQ(call("window_controls", "main", "{}").body, "仅设置窗口可读取窗口选项");
  EXPECT_NE(call("window_controls", "settings", "{}").body.find(R"("maxWidth":)"),
            std::string::npos);
}

}  // namespace
}  // namespace pellora::island::motion
