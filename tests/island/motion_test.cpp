// The motion service on a real X display: the first launch's pill, opening it with the frame
// clock, and the clock stopping at rest.
#include "island/motion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "island/commands.h"
#include "native/desktop_fixture.h"
#include "native/display.h"
#include "storage/fixture.h"
#include "storage/pages.h"

namespace pellora::island::motion {
namespace {

using testing::pump_until;

struct Island : testing::TestDesktop {
  std::unique_ptr<Motion> motion;
  Status start(Hooks hooks = {}) {
    PL_TRY(TestDesktop::start("motion"));
    motion = std::make_unique<Motion>(*desktop, *desktop, std::move(hooks));
    return {};
  }
};

// Dispatches one call and runs the main loop until it is answered.
shell::Answer answered(shell::Commands& commands, const char* name, const char* label,
                       std::string body) {
  auto answer = std::make_shared<std::optional<shell::Answer>>();
  auto mutex = std::make_shared<std::mutex>();
  commands.dispatch({name, std::move(body), false, {label}}, [=](shell::Answer a) {
    std::lock_guard lock(*mutex);
    *answer = std::move(a);
  });
  EXPECT_TRUE(pump_until(
      [&] {
        std::lock_guard lock(*mutex);
        return answer->has_value();
      },
      std::chrono::seconds(20)));
  std::lock_guard lock(*mutex);
  return answer->value_or(shell::Answer::failure("no answer"));
}

// A first launch: default window memory, no appearance record yet.
class MotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::ensure_display())
      GTEST_SKIP() << "no X display and no Xvfb";
    ASSERT_TRUE(island.start());
    ASSERT_TRUE(island.motion->initialize(WindowMemory{}, std::nullopt, false, false));
  }
  Island island;
};

TEST_F(MotionTest, FirstLaunchPillOpensWithTheClockThatThenStops) {
  Motion& m = *island.motion;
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
  // motion_action answers from the pool once the main loop has run its body.
  EXPECT_EQ(
      answered(island.commands, "motion_action", "main", R"({"action":{"type":"toggle"}})").kind,
      shell::Answer::Kind::json);
  EXPECT_TRUE(m.expanded());
  EXPECT_EQ(answered(island.commands, "motion_action", "main", R"({"action":{"type":"fly"}})").kind,
            shell::Answer::Kind::failure);
  EXPECT_EQ(call("window_controls", "main", "{}").body, "仅设置窗口可读取窗口选项");
  EXPECT_NE(call("window_controls", "settings", "{}").body.find(R"("maxWidth":)"),
            std::string::npos);
}

// The copied-link prompt may ask for the card from a call that its own thread makes while the
// controller is locked further up the stack: it hears "busy" and retries later.
TEST(MotionLinkCard, BusyUnderItsOwnThreadsLockAndAnsweredOnceFree) {
  if (!testing::ensure_display())
    GTEST_SKIP() << "no X display and no Xvfb";
  Island island;
  Motion* asking = nullptr;
  std::vector<bool> nested;
  Hooks hooks;
  hooks.link_edge = [&](std::optional<geometry::Edge>) {
    if (!asking)
      return;
    auto answer = asking->link_card(true);
    ASSERT_TRUE(answer) << answer.error();
    nested.push_back(*answer);
  };
  ASSERT_TRUE(island.start(std::move(hooks)));
  Motion& m = *island.motion;
  EXPECT_EQ(m.link_card(true).error(), "Motion not initialized");
  ASSERT_TRUE(m.initialize(WindowMemory{}, std::nullopt, false, false));
  asking = &m;
  ASSERT_TRUE(m.handle({action::Toggle{}}, false, false));
  ASSERT_FALSE(nested.empty());
  EXPECT_EQ(std::count(nested.begin(), nested.end(), true), 0) << "busy while presenting";
  asking = nullptr;
  auto free = m.link_card(true);
  ASSERT_TRUE(free) << free.error();
  EXPECT_TRUE(*free);
}

// A new scale factor on the island's window: the motion reads the displays again after the
// window event, and the lab's first level lays its last placement again at once.
TEST_F(MotionTest, ScaleChangeReadsTheDisplaysAgainInAStepOfItsOwn) {
  Motion& m = *island.motion;
  ASSERT_TRUE(m.handle({action::Ready{}}, false, false));
  const auto before = m.layout()->generation;
  m.scale_changed(true);
  EXPECT_EQ(m.layout()->generation, before) << "not inside the window event";
  ASSERT_TRUE(
      pump_until([&] { return m.layout()->generation > before; }, std::chrono::seconds(20)));
  EXPECT_TRUE(m.layout()->motion);
}

TEST(MotionPrototype, ScaleChangeLaysTheLastPlacementAgain) {
  if (!testing::ensure_display())
    GTEST_SKIP() << "no X display and no Xvfb";
  Island island;
  ASSERT_TRUE(island.start());
  Motion& m = *island.motion;
  m.scale_changed(false);
  EXPECT_FALSE(m.layout()) << "nothing placed yet, nothing laid";
  auto placed = m.present_prototype(geometry::Edge::left, true, 0);
  ASSERT_TRUE(placed) << placed.error();
  m.scale_changed(false);
  auto again = m.layout();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->generation, placed->generation + 1);
  EXPECT_FALSE(again->motion);
  EXPECT_EQ(again->geometry.edge, geometry::Edge::left);
  EXPECT_TRUE(again->geometry.expanded);
}

TEST_F(MotionTest, WindowChangesAreSavedOrRolledBack) {
  Motion& m = *island.motion;
  const auto root =
      std::filesystem::temp_directory_path() / ("pellora-window-" + std::to_string(getpid()));
  std::filesystem::remove_all(root);
  auto store = storage::Storage::open(root, false);
  auto lease = lease::UpdateLease::create();
  storage::Road road{*store, *lease, *island.desktop};
  register_window_commands(island.commands, m, road, *island.desktop);
  // The island view has saved its first page, which the settings row names as current.
  ASSERT_TRUE(storage::run(*store, 0, [](storage::Repository& r) {
    return storage::save_with_link(r, "first", storage::testing::page_of("p-1", 1, "一"), {});
  }));

  auto refused = answered(island.commands, "window_configure", "main",
                          R"({"change":{"type":"size","width":600,"height":600}})");
  EXPECT_EQ(refused.body, "仅设置窗口可修改窗口选项");
  auto done = answered(island.commands, "window_configure", "settings",
                       R"({"change":{"type":"size","width":600,"height":500}})");
  ASSERT_EQ(done.kind, shell::Answer::Kind::json) << done.body;
  EXPECT_NE(done.body.find(R"("width":600.0)"), std::string::npos) << done.body;
  auto stored = storage::run(*store, 0, [](storage::Repository& r) { return storage::index(r); });
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_EQ(stored->settings.window.width, 600) << "saved in the settings row";
  EXPECT_EQ(stored->settings.window.height, 500);

  // The page's preference save stores the island's own placement, not the one it sent.
  auto page_save =
      answered(island.commands, "storage_settings", "main",
               R"({"settings":{"theme":"dark","material":"black","revealShortcut":"Ctrl+Alt+F9",)"
               R"("collectShortcut":"","currentPage":"0","window":{"width":320,"height":280}}})");
  ASSERT_EQ(page_save.kind, shell::Answer::Kind::json) << page_save.body;
  stored = storage::run(*store, 0, [](storage::Repository& r) { return storage::index(r); });
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->settings.window.width, 600);
  EXPECT_EQ(stored->settings.theme, storage::Theme::dark);

  // A store that cannot save: the change is answered with its failure and undone.
  auto broken = storage::Storage::failed("保存服务不可用");
  storage::Road broken_road{*broken, *lease, *island.desktop};
  shell::Commands other(island.pool);
  register_window_commands(other, m, broken_road, *island.desktop);
  auto failed = answered(other, "window_configure", "settings",
                         R"({"change":{"type":"size","width":400,"height":400}})");
  EXPECT_EQ(failed.kind, shell::Answer::Kind::failure);
  EXPECT_EQ(m.current_window_memory()->width, 600) << "rolled back";
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace pellora::island::motion
