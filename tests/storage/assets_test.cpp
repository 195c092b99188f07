/*
 * Tests image import, retrieval and resizing against a real store on disk, checking returned
 * values, files and database rows together. Imports go in through a fixture helper that runs them
 * with a repository; pictures are made in two stages, a verified source first and the rendering
 * after it. A wrapper around the real folders records writes and flushes, so a test can prove
 * their order relative to the row. Command tests share one store, lease and import slot, calling
 * the handlers directly and then through the dispatcher. The last test covers the size arithmetic
 * alone, with no store.
 */
#include <sys/stat.h>

#include <future>
#include <vector>

#include "base/sha256.h"
#include "fixture.h"
#include "image/decode.h"
#include "image/png_encode.h"
#include "storage/assets.h"
#include "storage/assets_commands.h"
#include "storage/assets_renditions.h"

namespace pellora::storage::testing {
namespace {

namespace fs = std::filesystem;

// A PNG of `w` × `h` with a gradient, encoded by the image library.
std::string png(std::uint32_t w, std::uint32_t h, std::uint8_t seed = 0) {
  auto raster = image::allocate(w, h, image::Layout::rgb);
  // Channel values wrap modulo 256, for example x=2, y=1, c=0 with seed 0 gives 5. Changing the
  // seed shifts the pixels, giving a valid image of the same dimensions but other content.
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c)
        raster->row(y)[x * 3 + c] = std::uint8_t(x + y * 3 + c + seed);
  return *image::encode_png(*raster);
}

std::pair<std::uint32_t, std::uint32_t> size_of(const std::string& bytes) {
  auto decoded = image::decode(bytes);
  EXPECT_TRUE(decoded) << decoded.error();
  // A failed decode yields 0 × 0, so the caller's size comparison fails as well and an empty
  // result is never dereferenced.
  return decoded ? std::pair{decoded->info.width, decoded->info.height} : std::pair{0u, 0u};
}

ino_t inode(const fs::path& path) {
  struct stat info{};
  // Zero stands for a path that cannot be examined. Two missing files would therefore compare
  // equal, so the import test reads both files before it relies on their inodes.
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// The real folders, with every write and flush of the "assets" folder written to a log
// together with whether the asset's row was committed at that moment.
class WatchedFiles final : public AssetFiles {
 public:
  explicit WatchedFiles(Repository& repo) : repo_(repo) {}

  Result<std::unique_ptr<AssetFolder>> open(const fs::path& root, std::string_view folder,
                                            bool create) override {
    // Each folder that is opened gets wrapped, so thumbnail writes reach the log beside those of
    // the assets folder. A failure to open passes through unchanged.
    auto real = confined_files().open(root, folder, create);
    if (!real)
      return fail(real.error());
    // The folder keeps a reference to this object and must not outlive it; the name is copied
    // because the argument is only a view.
    return std::make_unique<Folder>(*this, std::string(folder), std::move(*real));
  }

  std::vector<std::string> log;
  // When set, flushes are logged and then refused without reaching the real folder.
  bool fail_flush = false;

 private:
  class Folder final : public AssetFolder {
   public:
    Folder(WatchedFiles& owner, std::string name, std::unique_ptr<AssetFolder> real)
        : owner_(owner), name_(std::move(name)), real_(std::move(real)) {}
    Result<bool> is_regular(std::string_view n) override { return real_->is_regular(n); }
    Result<std::optional<std::string>> read(std::string_view n, std::uint64_t limit) override {
      return real_->read(n, limit);
    }
    Status write(std::string_view n, std::string_view bytes) override {
      // Logged before the real write, so the entry shows the state of the table at the start of
      // the operation and appears even if the write fails.
      owner_.note("write " + name_);
      return real_->write(n, bytes);
    }
    Status flush() override {
      owner_.note("flush " + name_);
      if (owner_.fail_flush)
        return fail("flush refused");
      return real_->flush();
    }

   private:
    WatchedFiles& owner_;
    std::string name_;
    std::unique_ptr<AssetFolder> real_;
  };

  // Appends " (row)" when the assets table holds at least one row. The count covers the whole
  // table, so the mark tells something about one import only if the table was empty before it.
  void note(std::string event) {
    auto rows = repo_.db.prepare("SELECT count(*) FROM assets");
    auto step = rows->step();
    log.push_back(event + (step && *step && rows->integer(0) > 0 ? " (row)" : ""));
  }

  Repository& repo_;
};

class AssetsTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(open().ready());
  }

  Result<ImportedImage> import(const std::string& bytes) {
    return with([&](Repository& repo) { return import_image(repo, bytes); });
  }

  // As the command does: the source under the store's lock, the picture made after it.
  Result<std::string> picture_of(const std::string& id, std::optional<std::uint32_t> width) {
    // A null width asks for the thumbnail, a number for a rendition. The source is moved into the
    // rendering step, which runs after the repository callback has returned.
    auto source = with([&](Repository& repo) { return picture_source(repo, id, width); });
    if (!source)
      return fail(std::move(source).error());
    return render_picture(std::move(*source));
  }

  // A page in `state` that holds the image.
  void page_holding(const std::string& page, const std::string& state, const std::string& id) {
    // The values are joined straight into the SQL, so arguments must contain no quotes; the
    // callers pass plain words and a hex hash.
    exec(
        "INSERT INTO pages(page_id, schema_version, revision, title, document_json, position, "
        "state) VALUES('" +
        page + "', 1, 1, '', '{}', 0, '" + state + "')");
    exec("INSERT INTO page_asset_refs(page_id, asset_id) VALUES('" + page + "', '" + id + "')");
  }

  lease::UpdateLease& lease() { return *lease_; }

  std::shared_ptr<lease::UpdateLease> lease_ = lease::UpdateLease::create();
  image::ImportSlot slot_;
};

TEST_F(AssetsTest, ImportStoresFileThumbnailAndRowOnce) {
  const std::string bytes = png(300, 200);
  auto first = import(bytes);
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first->asset_id, sha256_hex(bytes));
  EXPECT_EQ(first->width, 300u);
  EXPECT_EQ(first->height, 200u);
  EXPECT_EQ(json::to_text(*first),
            R"({"assetId":")" + first->asset_id + R"(","width":300,"height":200})");
  const fs::path file = root_ / "assets" / first->asset_id;
  const fs::path thumb = root_ / "cache/thumbnails" / (first->asset_id + ".png");
  EXPECT_EQ(read_file(file), bytes);
  // Thumbnails are enlarged too: 300 × 200 is scaled by 2.56 until the longer side is 768.
  EXPECT_EQ(size_of(read_file(thumb)), (std::pair{768u, 512u}));
  const ino_t file_inode = inode(file);
  const ino_t thumb_inode = inode(thumb);

  auto second = import(bytes);
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(second->asset_id, first->asset_id);
  // Replacing a file by renaming a new one over it would change its inode, so equal inodes show
  // that the second import kept the existing files.
  EXPECT_EQ(inode(file), file_inode);
  EXPECT_EQ(inode(thumb), thumb_inode);
  EXPECT_EQ(scalar("SELECT count(*) FROM assets"), 1);
  EXPECT_EQ(scalar("SELECT bytes FROM assets"), static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(scalar("SELECT count(*) FROM assets WHERE mime = 'image/png'"), 1);
}

TEST_F(AssetsTest, RefusalsLeaveNoRow) {
  const std::string bytes = png(20, 10);
  // The name matches the hash of the import, but the content is another picture. Import must
  // compare the existing file instead of trusting its name.
  write_file(root_ / "assets" / sha256_hex(bytes), png(20, 10, 1));
  EXPECT_EQ(import(bytes).error(), "图片资产校验失败");
  write_file(root_ / "assets" / sha256_hex(bytes), bytes + "x");  // longer than the import
  EXPECT_EQ(import(bytes).error(), "图片资产校验失败");
  EXPECT_EQ(import("not an image").error(), "无法识别图片格式");
  EXPECT_EQ(scalar("SELECT count(*) FROM assets"), 0);
  // The file has to go first, since a directory cannot be created under a name that a file still
  // holds.
  fs::remove(root_ / "assets" / sha256_hex(bytes));
  fs::create_directory(root_ / "assets" / sha256_hex(bytes));  // not a regular file
  EXPECT_FALSE(import(bytes));
  EXPECT_EQ(scalar("SELECT count(*) FROM assets"), 0);
}

// A power cut after the commit must not leave a row naming a file whose rename was lost.
TEST_F(AssetsTest, FlushesTheAssetsFolderBeforeTheRowIsCommitted) {
  const std::string bytes = png(16, 16);
  std::vector<std::string> log;
  auto imported = with([&](Repository& repo) -> Result<ImportedImage> {
    WatchedFiles files(repo);
    auto result = import_image(repo, bytes, files);
    // The log is copied out because the wrapper lives only inside this callback, where the
    // repository is available.
    log = files.log;
    return result;
  });
  ASSERT_TRUE(imported) << imported.error();
  // No entry carries " (row)", so the row appeared after the flush. The thumbnail folder is not
  // flushed; its contents can be rebuilt from the stored image.
  EXPECT_EQ(log,
            (std::vector<std::string>{"write assets", "write cache/thumbnails", "flush assets"}));
  EXPECT_EQ(scalar("SELECT count(*) FROM assets"), 1);

  // Importing the same bytes again finds the file but still flushes before the row.
  exec("DELETE FROM assets");
  auto again = with([&](Repository& repo) -> Result<ImportedImage> {
    WatchedFiles files(repo);
    auto result = import_image(repo, bytes, files);
    log = files.log;
    return result;
  });
  ASSERT_TRUE(again) << again.error();
  // Both files survived the deletion of the row, so nothing is written again. The flush is still
  // needed, as finding a file does not prove that its name has reached the disk.
  EXPECT_EQ(log, std::vector<std::string>{"flush assets"});

  exec("DELETE FROM assets");
  auto refused = with([&](Repository& repo) -> Result<ImportedImage> {
    WatchedFiles files(repo);
    files.fail_flush = true;
    return import_image(repo, bytes, files);
  });
  // The flush error comes back unchanged and stops the import before a row exists.
  EXPECT_EQ(refused.error(), "flush refused");
  EXPECT_EQ(scalar("SELECT count(*) FROM assets"), 0);
}

TEST_F(AssetsTest, ThumbnailsAndRenditionsAreCachedAndRebuilt) {
  auto imported = import(png(2500, 500));
  ASSERT_TRUE(imported) << imported.error();
  const std::string& id = imported->asset_id;
  auto thumb = picture_of(id, std::nullopt);
  ASSERT_TRUE(thumb) << thumb.error();
  // Thumbnail sides round to the nearest pixel: 500 × 768 / 2500 = 153.6 becomes 154.
  EXPECT_EQ(size_of(*thumb), (std::pair{768u, 154u}));
  struct Case {
    std::uint32_t width;
    std::pair<std::uint32_t, std::uint32_t> size;
    const char* folder;
  };
  // Rendition sides round down instead: 500 × 1024 / 2500 = 204.8 becomes 204, and 409.6 becomes
  // 409. A request for 100000 lands in the "4096" folder, yet the picture keeps its 2500 × 500
  // because renditions are not enlarged.
  for (const Case& c : {Case{0, {1024, 204}, "1024"}, Case{1025, {2048, 409}, "2048"},
                        Case{100000, {2500, 500}, "4096"}}) {
    auto made = picture_of(id, c.width);
    ASSERT_TRUE(made) << made.error();
    EXPECT_EQ(size_of(*made), c.size);
    EXPECT_EQ(read_file(root_ / "cache/note-images-v1" / c.folder / (id + ".png")), *made);
  }
  // The cache is answered as it stands; a deleted cache is rebuilt with the same picture.
  write_file(root_ / "cache/note-images-v1/1024" / (id + ".png"), "cached");
  EXPECT_EQ(picture_of(id, 1024).value_or(""), "cached");
  // This removes the cache folders as well as their files, so rebuilding must also create the
  // folders again.
  fs::remove_all(root_ / "cache");
  EXPECT_EQ(picture_of(id, std::nullopt).value_or(""), *thumb);
  EXPECT_EQ(size_of(picture_of(id, 1024).value_or("")), (std::pair{1024u, 204u}));
}

TEST_F(AssetsTest, PicturesVerifyTheStoredImageEveryTime) {
  const std::string bytes = png(40, 30);
  auto imported = import(bytes);
  ASSERT_TRUE(imported);
  const std::string id = imported->asset_id;
  // This fills the thumbnail cache. The later refusals therefore show that the stored image is
  // checked before a cached picture is handed out.
  ASSERT_TRUE(picture_of(id, std::nullopt));
  // One byte less and one byte more are both reported as damage, a different error from the one
  // for changed content of the right length.
  write_file(root_ / "assets" / id, bytes.substr(0, bytes.size() - 1));
  EXPECT_EQ(picture_of(id, std::nullopt).error(), "图片资产损坏");
  write_file(root_ / "assets" / id, bytes + "x");
  EXPECT_EQ(picture_of(id, 2048).error(), "图片资产损坏");
  std::string altered = bytes;
  // Flipping one bit keeps the length, so only the content check can notice it.
  altered[bytes.size() / 2] ^= 1;
  write_file(root_ / "assets" / id, altered);
  EXPECT_EQ(picture_of(id, std::nullopt).error(), "图片资产校验失败");
  exec("DELETE FROM assets");
  EXPECT_EQ(picture_of(id, std::nullopt).error(), "图片资产不存在");
  EXPECT_EQ(picture_of("ABC", std::nullopt).error(), "无效图片标识");
}

TEST_F(AssetsTest, CommandsCheckTheWindowTheBodyAndTheSlot) {
  AssetCommands commands{*store_, lease(), slot_};
  const std::string bytes = png(12, 8);
  const std::string main_only = "Only the main window may mutate the sample";
  EXPECT_EQ(storage_import(commands, "search", bytes).error(), main_only);
  EXPECT_EQ(image_import(commands, "main", std::nullopt).error(), "需要二进制图片");
  // The body is 8388609 bytes, one over the limit. It is not an image either, so the message shows
  // that size is checked before the format.
  EXPECT_EQ(image_import(commands, "main", std::string((8u << 20) + 1, 'x')).error(),
            "每张图片须在 8 MiB 以内");
  {
    // The slot stays taken until the block ends; an import meanwhile is refused at once instead of
    // waiting.
    auto held = slot_.try_take();
    EXPECT_EQ(storage_import(commands, "main", bytes).error(), "正在处理另一张图片，请稍后再试");
  }
  auto id = storage_import(commands, "main", bytes);
  ASSERT_TRUE(id) << id.error();
  EXPECT_EQ(*id, sha256_hex(bytes));
  // The temporary releases the slot at the end of this statement, which lets the next import take
  // it.
  EXPECT_TRUE(slot_.try_take());  // given back after the import
  auto full = image_import(commands, "main", bytes);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->width, 12u);

  EXPECT_EQ(storage_asset(commands, "settings", *id).error(), main_only);
  EXPECT_EQ(storage_asset(commands, "main", *id).value_or(shell::Raw{}).bytes, bytes);
  // While an update is being installed, reads are refused as well as imports.
  lease().set_installing(true);
  EXPECT_EQ(storage_asset(commands, "main", *id).error(), "正在安装更新，请稍候。");
  EXPECT_EQ(image_import(commands, "main", bytes).error(), "正在安装更新，请稍候。");
  lease().set_installing(false);
}

TEST_F(AssetsTest, ThumbnailRequestsCheckTheCallersCollections) {
  AssetCommands commands{*store_, lease(), slot_};
  auto id = storage_import(commands, "main", png(30, 30));
  ASSERT_TRUE(id);
  // The image's sole page is deleted: search may not see it, settings may, and the main window is
  // not bound by the page's state here. The clipboard window is refused for lacking page rights.
  page_holding("gone", "deleted", *id);
  EXPECT_EQ(storage_thumbnail(commands, "search", *id, std::nullopt).error(),
            "此图片不在可搜索便笺中");
  EXPECT_TRUE(storage_thumbnail(commands, "settings", *id, std::nullopt));
  EXPECT_TRUE(storage_thumbnail(commands, "main", *id, 1024));
  EXPECT_EQ(storage_thumbnail(commands, "clipboard", *id, std::nullopt).error(),
            "此窗口无页面管理权限");
  exec("UPDATE pages SET state = 'daily'");
  EXPECT_TRUE(storage_thumbnail(commands, "search", *id, std::nullopt));
  EXPECT_EQ(storage_thumbnail(commands, "settings", *id, std::nullopt).error(),
            "此图片不在归档或最近删除中");
  // Archived pages belong to both collections, so search and settings each get the picture.
  exec("UPDATE pages SET state = 'archived'");
  EXPECT_TRUE(storage_thumbnail(commands, "search", *id, std::nullopt));
  EXPECT_TRUE(storage_thumbnail(commands, "settings", *id, 2048));
}

TEST_F(AssetsTest, RegisteredCommandsReadTheirArguments) {
  AssetCommands services{*store_, lease(), slot_};
  Pool pool;
  shell::Commands commands(pool);
  add_asset_commands(commands, services);
  auto call = [&](std::string name, std::string body, bool raw, std::string label = "main") {
    std::promise<shell::Answer> answer;
    auto done = answer.get_future();
    EXPECT_TRUE(commands.dispatch(shell::Call{std::move(name), std::move(body), raw, {label}},
                                  [&answer](shell::Answer a) { answer.set_value(std::move(a)); }));
    // Blocking here keeps the promise alive until the callback has set it, since the callback
    // holds it by reference.
    return done.get();
  };
  const std::string bytes = png(50, 40);
  const std::string id = sha256_hex(bytes);
  EXPECT_EQ(call("storage_import", bytes, true).body, "\"" + id + "\"");
  EXPECT_EQ(call("image_import", bytes, true).body,
            R"({"assetId":")" + id + R"(","width":50,"height":40})");
  EXPECT_EQ(call("storage_asset", R"({"id":")" + id + R"("})", false).body, bytes);
  // A record in place of the bytes is the command's own refusal, not an image to check.
  for (const char* name : {"storage_import", "image_import"}) {
    const shell::Answer refused = call(name, "{}", false);
    EXPECT_EQ(refused.kind, shell::Answer::Kind::failure);
    EXPECT_EQ(refused.body, "需要二进制图片") << name;
  }
  // No page holds this image, so the search window is refused; the requested width does not change
  // that.
  const shell::Answer rendition =
      call("storage_thumbnail", R"({"id":")" + id + R"(","pixelWidth":4096})", false, "search");
  EXPECT_EQ(rendition.kind, shell::Answer::Kind::failure);
  EXPECT_EQ(rendition.body, "此图片不在可搜索便笺中");
  // Without pixelWidth the answer is the thumbnail: 40 × 768 / 50 = 614.4 rounds to 614.
  const shell::Answer thumb = call("storage_thumbnail", R"({"id":")" + id + R"("})", false);
  ASSERT_EQ(thumb.kind, shell::Answer::Kind::bytes);
  EXPECT_EQ(size_of(thumb.body), (std::pair{768u, 614u}));
  pool.shutdown();
}

TEST(AssetSizes, ThumbnailAndRenditionRules) {
  EXPECT_EQ(thumbnail_size(4000, 3000), (Size{768, 576}));
  EXPECT_EQ(thumbnail_size(100, 50), (Size{768, 384}));
  // The short side would be 1 × 768 / 8000, about 0.1, and is raised to 1 so that no side becomes
  // zero.
  EXPECT_EQ(thumbnail_size(1, 8000), (Size{1, 768}));
  EXPECT_EQ(thumbnail_size(50, 100), (Size{384, 768}));
  // Tier bounds are inclusive: 1024 stays in its tier and 1025 moves up. Zero gets the smallest
  // tier, and widths above 4096 the largest.
  for (auto [width, tier] : {std::pair{0u, 1024u},
                             {1024u, 1024u},
                             {1025u, 2048u},
                             {2048u, 2048u},
                             {2049u, 4096u},
                             {100000u, 4096u}})
    EXPECT_EQ(rendition_tier(width), tier) << width;
  EXPECT_EQ(rendition_size(4000, 3000, 1024), (Size{1024, 768}));
  EXPECT_EQ(rendition_size(4000, 3000, 2048), (Size{2048, 1536}));
  // The width fits the tier, but 4000 × 3000 is 12000000 pixels, so the pixel limit shrinks it to
  // 2364 × 1773, which is 4191372. At tier 2048 the width is what binds.
  EXPECT_EQ(rendition_size(4000, 3000, 4096), (Size{2364, 1773}));
  EXPECT_EQ(rendition_size(8000, 1000, 2048), (Size{2048, 256}));
  EXPECT_EQ(rendition_size(600, 400, 1024), (Size{600, 400}));
  EXPECT_EQ(rendition_size(600, 400, 4096), (Size{600, 400}));
  EXPECT_EQ(rendition_size(8000, 1, 4096), (Size{4096, 1}));
  for (std::uint32_t tier : {1024u, 2048u, 4096u}) {
    for (auto [w, h] : {std::pair{4000u, 4000u}, {8192u, 1953u}, {3000u, 5333u}}) {
      const Size s = rendition_size(w, h, tier);
      EXPECT_LE(s.first, tier);
      // The product is taken in 64 bits, so an oversized result could not wrap around to a small
      // number and pass.
      EXPECT_LE(std::uint64_t{s.first} * s.second, kRenditionPixels);
    }
  }
}

}  // namespace
}  // namespace pellora::storage::testing
