/*
 * Checks a dropped picture's validation, first by direct call and then through the command table.
 * The image slot is shared between calls, so the tests also take it themselves to see whether it
 * is busy or was given back.
 */
#include "files/validate_drop_image.h"

#include <gtest/gtest.h>

#include "images.h"
#include "support/dispatch.h"

namespace pellora::files {
namespace {

using testing::png;

TEST(ValidateDropImage, AnswersSizeAndTypeOnly) {
  image::ImportSlot slot;
  auto info = validate_drop_image("main", png(30, 20), slot, true);
  ASSERT_TRUE(info) << info.error();
  EXPECT_EQ(json::to_text(*info), R"({"width":30,"height":20,"mime":"image/png"})");
  EXPECT_TRUE(slot.try_take());  // given back
}

// Several cases break two rules at once, and the message shows which is checked first: here both
// the window and the flag are wrong, and the window is named.
TEST(ValidateDropImage, RefusalsInOrder) {
  image::ImportSlot slot;
  const std::string image = png(4, 4);
  EXPECT_EQ(validate_drop_image("search", image, slot, false).error(),
            "Only the main window may mutate the sample");
  EXPECT_EQ(validate_drop_image("main", image, slot, false).error(), "图片校验仅用于 POC-04");
  EXPECT_EQ(validate_drop_image("main", std::nullopt, slot, true).error(), "需要二进制图片数据");
  {
    // While the slot is held, one byte over 8 MiB still gets the size message, so size is checked
    // before the slot; a good picture then finds it busy.
    auto held = slot.try_take();
    EXPECT_EQ(validate_drop_image("main", std::string((8u << 20) + 1, 'x'), slot, true).error(),
              "每张图片须在 8 MiB 以内");
    EXPECT_EQ(validate_drop_image("main", image, slot, true).error(),
              "正在处理另一张图片，请稍后再试");
  }
  EXPECT_EQ(validate_drop_image("main", "", slot, true).error(), "每张图片须在 8 MiB 以内");
  EXPECT_EQ(validate_drop_image("main", "GIF89a....", slot, true).error(),
            "仅支持 PNG、JPEG、BMP、WebP 静态图片");
  EXPECT_TRUE(slot.try_take());  // a refused decode gives the slot back too
}

TEST(ValidateDropImage, RegisteredAsARawBodyCommand) {
  image::ImportSlot slot;
  Pool pool;
  shell::Commands commands(pool);
  add_validate_drop_image(commands, slot, true);
  using pellora::testing::dispatch;
  EXPECT_EQ(dispatch(commands, {"validate_drop_image", png(7, 9), true, {"main"}}).body,
            R"({"width":7,"height":9,"mime":"image/png"})");
  // Called with an argument record, it refuses on its own terms.
  EXPECT_EQ(dispatch(commands, {"validate_drop_image", "{}", false, {"main"}}).body,
            "需要二进制图片数据");
  // Stopped here because commands is destroyed before pool when the scope ends.
  pool.shutdown();
}

}  // namespace
}  // namespace pellora::files
