/*
 * Checks that a stored image is exported to a cache file named after its asset id, and that a
 * later export reuses that file. The extension follows the leading bytes of the asset, and content
 * that is no known image is refused.
 */
#include <sys/stat.h>

#include "fixture.h"
#include "image/png_encode.h"
#include "image/raster.h"
#include "storage/agent_assets.h"

namespace pellora::storage::testing {
namespace {

class AgentAssetsTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(open().ready());
  }
};

TEST_F(AgentAssetsTest, ExportWritesOnceAndNamesTheFormat) {
  auto raster = image::allocate(3, 2, image::Layout::rgba);
  ASSERT_TRUE(raster);
  // Fills both rows by stride, so any padding at the end of a row is set too.
  std::fill_n(raster->pixels.get(), raster->stride * 2, 0x7f);
  auto png = image::encode_png(*raster);
  ASSERT_TRUE(png.has_value());
  const std::string id = add_asset(*png);
  auto first = agent_assets::export_image(*store_, id);
  ASSERT_TRUE(first.has_value()) << first.error();
  EXPECT_EQ(first->path, (root_ / "cache/agent-images-v1" / (id + ".png")).string());
  EXPECT_EQ(json::to_text(*first), R"({"path":")" + first->path +
                                       R"(","mime":"image/png","bytes":)" +
                                       std::to_string(png->size()) + R"(,"width":3,"height":2})");
  // The inode is compared because replacing the file with a new one would change it even if the
  // content were equal. The second export goes through drag_out_export, which shows that both
  // routes share one cached file.
  struct stat before{};
  ASSERT_EQ(::stat(first->path.c_str(), &before), 0);
  auto again = with([&](Repository& repo) { return agent_assets::drag_out_export(repo, id); });
  struct stat after{};
  ASSERT_EQ(::stat(again->c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);  // not rewritten
  EXPECT_EQ(read_file(*again), *png);
  // Only the signature at the start is that of a JPEG, so the format is chosen without decoding
  // the image.
  const std::string jpeg_like = add_asset("\xff\xd8\xff\xe0 not really a jpeg");
  auto jpeg =
      with([&](Repository& repo) { return agent_assets::drag_out_export(repo, jpeg_like); });
  EXPECT_TRUE(jpeg->ends_with(".jpg"));
  const std::string text = add_asset("plain text");
  EXPECT_EQ(
      with([&](Repository& repo) { return agent_assets::drag_out_export(repo, text); }).error(),
      "不支持的图片格式");
}

}  // namespace
}  // namespace pellora::storage::testing
