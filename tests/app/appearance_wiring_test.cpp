// The appearance adapters: the island's part of a record, the material report of a layout and
// the main-thread step that may never run.
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "app/appearance_wiring.h"

namespace pellora::app {
namespace {

namespace motion = island::motion;

// Copies a full record for each of the three themes. The numbers all differ from one another, so a
// value landing in the wrong field would show.
TEST(AppearanceWiring, IslandValuesFollowTheRecord) {
  struct Case {
    storage::Theme theme;
    motion::ThemeSetting expected;
  };
  for (const Case& c : {Case{storage::Theme::system, motion::ThemeSetting::system},
                        Case{storage::Theme::light, motion::ThemeSetting::light},
                        Case{storage::Theme::dark, motion::ThemeSetting::dark}}) {
    storage::appearance::Appearance record;
    record.theme = c.theme;
    record.material = "liquid";
    record.opacity = 0.55;
    record.compact_width = 300;
    record.compact_height = 40;
    record.side_length = 96;
    record.animations = false;
    record.animation_speed = 1.5;
    record.icon_speed = 0.5;  // the island's motion doesn't use the icon's speed
    motion::Appearance values = island_appearance(record);
    EXPECT_EQ(values.theme, c.expected);
    EXPECT_EQ(values.material, "liquid");
    // Compared exactly, because the value should pass through without any arithmetic.
    EXPECT_EQ(values.opacity, 0.55);
    EXPECT_EQ(values.compact_width, 300);
    EXPECT_EQ(values.compact_height, 40);
    EXPECT_EQ(values.side_length, 96);
    EXPECT_FALSE(values.animations);
    EXPECT_EQ(values.animation_speed, 1.5);
  }
}

TEST(AppearanceWiring, MaterialStatusNeedsAMotionReport) {
  // A failed layout and a layout without motion get the same error; the layout's own message "no
  // layout" is not passed on.
  EXPECT_EQ(material_status(fail("no layout")).error(), kMaterialNotReady);
  EXPECT_EQ(material_status(motion::Layout{}).error(), kMaterialNotReady);

  motion::Layout layout;
  layout.motion.emplace();
  layout.motion->material = motion::Material::black;
  layout.motion->requested_material = motion::Material::glass;
  // The fallback explains why the effective material, black, is not the requested glass.
  layout.motion->fallback = "reduced transparency";
  auto status = material_status(layout);
  ASSERT_TRUE(status) << status.error();
  EXPECT_EQ(status->effective_material, "black");
  EXPECT_EQ(status->requested_material, "glass");
  EXPECT_EQ(status->fallback, "reduced transparency");

  // The same layout is used again with matching materials and no fallback, so the status must
  // follow the current report and keep nothing from the last one.
  layout.motion->material = motion::Material::liquid;
  layout.motion->requested_material = motion::Material::liquid;
  layout.motion->fallback.reset();
  status = material_status(layout);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->effective_material, "liquid");
  EXPECT_FALSE(status->fallback);
}

// A main thread of its own: runs posted jobs on a worker, or drops them as a closing loop does.
class Queue : public MainQueue {
 public:
  explicit Queue(bool drop) : drop_(drop) {}
  void post(std::function<void()> job) override {
    if (drop_)
      return;  // the job dies unrun
    // The join makes post return only after the job has run, though on a thread other than the
    // caller's.
    std::thread(std::move(job)).join();
  }
  // False for every caller, so apply_on_main is always called from off the main thread here.
  bool on_main_thread() const override { return false; }

 private:
  bool drop_;
};

TEST(AppearanceWiring, ApplyAnswersTheStepOrTheInterruption) {
  Queue running(false);
  EXPECT_TRUE(apply_on_main(running, [] { return Status{}; }));
  // The step's own failure comes back unchanged, so it can be told from an interruption.
  EXPECT_EQ(apply_on_main(running, [] { return Status(fail(kNoMainWindow)); }).error(),
            kNoMainWindow);

  Queue closed(true);
  bool ran = false;
  // The queue destroys this job without running it. The call must still return, with the
  // interruption as its error, rather than wait for a result that cannot come.
  auto dropped = apply_on_main(closed, [&ran] {
    ran = true;
    return Status{};
  });
  EXPECT_FALSE(ran);
  EXPECT_EQ(dropped.error(), kApplyInterrupted);
}

}  // namespace
}  // namespace pellora::app
