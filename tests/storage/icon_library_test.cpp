/*
 * Tests the commands behind the icon library: saving, selecting, deleting and importing, and the
 * sheets that hold animation frames. Most tests call the command functions directly with a window
 * label and the appearance revision the caller believes current. A successful save selects the
 * entry and raises that revision, so the helpers read it anew before each save. The sheet test
 * stores frames drawn in memory and decodes the result to check single pixels; the last test goes
 * through the command table with JSON.
 */
#include "storage/icon_library.h"

#include <future>
#include <mutex>

#include "fixture.h"
#include "image/decode.h"
#include "image/png_encode.h"
#include "storage/appearance_commands.h"
#include "storage/appearance_icon.h"
#include "storage/appearance_icon_commands.h"
#include "storage/icon_library_commands.h"
#include "storage/icon_library_sheet.h"

namespace pellora::storage::testing {
namespace {

using appearance::IconKind;
using icon_library::LibraryEntry;

// Keeps the names of events sent to everyone, in order. Payloads are dropped, and so are events
// for a single window.
class NamedEvents : public shell::Events {
 public:
  void emit(std::string_view name, std::string) override {
    std::lock_guard guard(mutex_);
    names.emplace_back(name);
  }
  void emit_to(std::string_view, std::string_view, std::string) override {}
  std::mutex mutex_;
  std::vector<std::string> names;
};

// Without an id, so a save treats it as a new entry.
LibraryEntry emoji_entry(std::string name = "笑脸") {
  LibraryEntry e;
  e.name = std::move(name);
  e.emoji = "😀";
  e.delays = {100};
  return e;
}

// `n` frames of `w` × `h`, clear but for an opaque `bw` × `bh` block at (x, y).
std::vector<image::Frame> frames(std::uint32_t n, std::uint32_t w, std::uint32_t h, std::uint32_t x,
                                 std::uint32_t y, std::uint32_t bw, std::uint32_t bh) {
  std::vector<image::Frame> out;
  for (std::uint32_t i = 0; i < n; ++i) {
    auto r = image::allocate(w, h, image::Layout::rgba);
    // Clears the buffer by stride, not width, so any padding at the end of the rows is cleared
    // too.
    std::fill_n(r->pixels.get(), r->stride * h, std::uint8_t{0});
    for (std::uint32_t row = y; row < y + bh; ++row)
      for (std::uint32_t col = x; col < x + bw; ++col) {
        std::uint8_t* p = r->row(row) + col * 4;
        // The first channel tells frames apart. It wraps beyond 255, but nine frames stay
        // distinct: frame 7 gets 280 - 256 = 24 and frame 8 gets 64.
        p[0] = static_cast<std::uint8_t>(40 * i), p[3] = 255;
      }
    out.push_back({std::move(*r), 100});
  }
  return out;
}

// The sheet laid out, as before the store is locked, then stored.
Result<icon_library::Sheet> store_frames(Repository& repo,
                                         const std::vector<image::Frame>& frames) {
  // A layout that fails returns its error with nothing stored.
  auto laid_out = icon_library::lay_out_sheet(frames);
  if (!laid_out)
    return fail(std::move(laid_out).error());
  return icon_library::store_sheet(repo, *laid_out);
}

class IconLibraryCommandsTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(open().ready());
    road_ = std::make_unique<Road>(Road{*store_, *lease_, events_});
  }

  // Read from the store on each call, so that save() passes the revision check and any refusal it
  // meets has another cause.
  std::uint64_t revision() { return appearance::appearance_get(*road_, "settings")->revision; }
  Result<icon_library::LibraryReceipt> save(const LibraryEntry& entry) {
    return icon_library::icon_library_save(*road_, "settings", entry, revision());
  }

  std::shared_ptr<lease::UpdateLease> lease_ = lease::UpdateLease::create();
  NamedEvents events_;
  std::unique_ptr<Road> road_;
  image::ImportSlot slot_;
};

TEST_F(IconLibraryCommandsTest, SavesUpToSixtyAndSelectsEachSavedEntry) {
  std::vector<LibraryEntry> saved;
  for (int i = 0; i < 60; ++i) {
    auto receipt = save(emoji_entry(" 图 " + std::to_string(i)));
    ASSERT_TRUE(receipt) << i << ": " << receipt.error();
    // The appearance starts at revision 0 and each save adds one, so after the save with i = 0 it
    // is 1.
    EXPECT_EQ(receipt->appearance.revision, std::uint64_t(i + 1));
    EXPECT_EQ(receipt->appearance.icon, (appearance::Icon{IconKind::library, receipt->entry->id}));
    EXPECT_EQ(receipt->entry->revision, 1u);
    // The space in front of the name was removed on saving.
    EXPECT_EQ(receipt->entry->name, "图 " + std::to_string(i));
    saved.push_back(*receipt->entry);
  }
  // Equal entries made in one run still get their own ids.
  EXPECT_NE(saved[0].id, saved[1].id);
  // The limit concerns new entries only: with 60 stored, saving an existing one again still works.
  EXPECT_EQ(save(emoji_entry()).error(), "我的图标最多保存 60 枚，请先删除不再使用的图标");
  auto again = save(saved[0]);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(again->entry->revision, 2u);
  // saved[0] still carries revision 1 while the stored entry is at 2, so this copy is out of date.
  EXPECT_EQ(save(saved[0]).error(), "此图标已更新，请重新打开调整");
  // The second, separate check: the entry itself is current, but the caller's appearance revision
  // is one behind.
  EXPECT_EQ(icon_library::icon_library_save(*road_, "settings", saved[1], revision() - 1).error(),
            "外观已更新，请重试");
  auto listed = icon_library::icon_library_list(*road_, "settings");
  ASSERT_TRUE(listed) << listed.error();
  ASSERT_EQ(listed->size(), 60u);
  EXPECT_EQ(listed->front().id, saved[0].id);  // order of first creation

  // Deleting an entry makes room for the new one saved next.
  ASSERT_TRUE(icon_library::icon_library_delete(*road_, "settings", saved[5].id, revision()));
  EXPECT_TRUE(save(emoji_entry()));
  // Emoji entries have no asset, so none of these saves leaves a reference.
  EXPECT_EQ(scalar("SELECT count(*) FROM appearance_asset_refs"), 0);
  EXPECT_EQ(icon_library::icon_library_list(*road_, "main").error(), "此操作仅允许设置窗口调用");
}

TEST_F(IconLibraryCommandsTest, DeletingTheShownEntryFallsBackToNote) {
  auto first = save(emoji_entry("一"));
  auto second = save(emoji_entry("二"));
  ASSERT_TRUE(first && second);
  events_.names.clear();

  const std::uint64_t before = revision();
  // The second save took over the selection, so the first entry isn't shown. Deleting it leaves
  // the icon and the revision alone, yet both events are sent.
  auto other = icon_library::icon_library_delete(*road_, "settings", first->entry->id, before);
  ASSERT_TRUE(other) << other.error();
  EXPECT_FALSE(other->entry);
  EXPECT_EQ(other->appearance.revision, before);
  EXPECT_EQ(other->appearance.icon.kind, IconKind::library);
  EXPECT_EQ(events_.names,
            (std::vector<std::string>{"icon-library-changed", "appearance-changed"}));

  EXPECT_EQ(
      icon_library::icon_library_delete(*road_, "settings", second->entry->id, before - 1).error(),
      "外观已更新，请重试");
  // This entry is the selected one: the icon returns to the default and the revision rises by one.
  auto shown = icon_library::icon_library_delete(*road_, "settings", second->entry->id, before);
  ASSERT_TRUE(shown) << shown.error();
  EXPECT_EQ(shown->appearance.icon, appearance::Icon{});
  EXPECT_EQ(shown->appearance.revision, before + 1);
  // Two events from each successful deletion; the refused one in between sent none.
  EXPECT_EQ(events_.names.size(), 4u);
  EXPECT_EQ(
      icon_library::icon_library_delete(*road_, "settings", second->entry->id, before + 1).error(),
      "图标已不存在");
  // The preview window gets as far as the lookup, while the clipboard window is refused for what
  // it is.
  EXPECT_EQ(icon_library::icon_library_get(*road_, "preview", "nonsense").error(), "图标已不存在");
  EXPECT_EQ(icon_library::icon_library_get(*road_, "clipboard", "x").error(), "不允许读取图标");
}

TEST_F(IconLibraryCommandsTest, AssetEntriesMustMatchTheirSheet) {
  auto r = image::allocate(30, 20, image::Layout::rgba);
  std::fill_n(r->pixels.get(), r->stride * 20, std::uint8_t{255});
  const std::string file = *image::encode_png(*r);
  auto sheet = icon_library::icon_library_import(*road_, slot_, "settings", file);
  ASSERT_TRUE(sheet) << sheet.error();
  // A still image becomes a sheet of one frame, with one column and a delay of 100 ms.
  EXPECT_EQ(sheet->columns, 1u);
  EXPECT_EQ(sheet->delays, std::vector<std::uint32_t>{100});
  auto again = icon_library::icon_library_import(*road_, slot_, "settings", file);
  ASSERT_TRUE(again);
  // Importing the same file again leads to the same asset and adds no second sheet row.
  EXPECT_EQ(again->asset_id, sheet->asset_id);
  EXPECT_EQ(scalar("SELECT count(*) FROM icon_sheets"), 1);

  LibraryEntry entry;
  entry.name = "方块";
  entry.asset_id = sheet->asset_id;
  entry.delays = {100};
  auto stored = save(entry);
  ASSERT_TRUE(stored) << stored.error();
  LibraryEntry changed = *stored->entry;
  // The columns and delays of an entry must equal those recorded for its sheet, which has 100
  // here.
  changed.delays = {120};
  EXPECT_EQ(save(changed).error(), "素材已更新，请重新导入");

  // An icon without a sheet may be stored without a selection, but not selected.
  auto plain = appearance::icon_import(*road_, slot_, "settings", file);
  ASSERT_TRUE(plain) << plain.error();
  entry.asset_id = plain->asset_id;
  EXPECT_EQ(save(entry).error(), "请重新导入素材");
  auto unselected = with(
      [&](Repository& repo) { return icon_library::persist_library(repo, entry, std::nullopt); });
  ASSERT_TRUE(unselected) << unselected.error();
  EXPECT_EQ(unselected->appearance.revision, revision());
  // The same entry with unchanged columns and delays doesn't look for the sheet.
  EXPECT_TRUE(save(*unselected->entry));

  EXPECT_EQ(icon_library::icon_library_import(*road_, slot_, "settings", std::nullopt).error(),
            "需要二进制素材");
  // 8 × 1,048,576 + 1 bytes, one more than the limit.
  EXPECT_EQ(
      icon_library::icon_library_import(*road_, slot_, "settings", std::string(8'388'609, 'a'))
          .error(),
      "图标素材须在 8 MB 以内");
}

TEST_F(IconLibraryCommandsTest, AnUnreadableRowStopsListingButNotTheOthers) {
  auto good = save(emoji_entry());
  ASSERT_TRUE(good);
  // The empty name makes this row invalid though its JSON parses. It is inserted with SQL because
  // a save would refuse it.
  exec(R"(INSERT INTO icon_library(id,asset_id,json) VALUES('legacy-emoji',NULL,)"
       R"('{"id":"legacy-emoji","name":"","assetId":null,"emoji":"😀","columns":1,)"
       R"("delays":[100],"scale":1,"x":0,"y":0,"tint":null,"poster":0,"revision":1}'))");
  EXPECT_EQ(icon_library::icon_library_list(*road_, "settings").error(), "图标配置无法读取");
  // A new entry can't be saved while the bad row is there, but the good entry can still be read
  // and saved again below.
  EXPECT_EQ(save(emoji_entry()).error(), "图标配置无法读取");
  EXPECT_TRUE(icon_library::icon_library_get(*road_, "main", good->entry->id));
  EXPECT_TRUE(save(*good->entry));
  // The command can't delete the bad row either; it answers that the row is unreadable.
  EXPECT_TRUE(
      icon_library::icon_library_delete(*road_, "settings", "legacy-emoji", revision()).error() ==
      "图标配置无法读取");
}

TEST_F(IconLibraryCommandsTest, SheetsCentreTheContentBoxInEveryCell) {
  auto stored = with(
      [](Repository& repo) { return store_frames(repo, frames(9, 256, 256, 100, 50, 40, 20)); });
  ASSERT_TRUE(stored) << stored.error();
  // Nine frames at eight columns need two rows of 128-pixel cells, hence 1024 × 256. The block of
  // 40 × 20 grows by 2.8 until its longer side is 112, which leaves 8 pixels at the sides and (128
  // - 56) / 2 = 36 above and below.
  EXPECT_EQ(stored->columns, 8u);
  EXPECT_EQ(stored->delays.size(), 9u);
  auto bytes =
      with([&](Repository& repo) { return appearance::read_icon(repo, stored->asset_id); });
  ASSERT_TRUE(bytes) << bytes.error();
  auto sheet = image::decode(*bytes);
  ASSERT_TRUE(sheet) << sheet.error();
  EXPECT_EQ(sheet->info.width, 1024u);
  EXPECT_EQ(sheet->info.height, 256u);
  // Steps by the channel count of the decoded layout; the offset of 3 relies on alpha being the
  // fourth channel.
  const auto alpha = [&](std::uint32_t x, std::uint32_t y) {
    const auto& r = sheet->raster;
    return r.row(y)[x * channels(r.layout) + 3];
  };
  // 40 × 20 becomes 112 × 56 at (8, 36) of each cell; cells after the ninth stay clear.
  EXPECT_EQ(alpha(8 + 2, 36 + 2), 255);
  // Two pixels inside the lower right corner of the fourth cell, whose box ends before x = 120 and
  // y = 92.
  EXPECT_EQ(alpha(128 * 3 + 119 - 2, 91 - 2), 255);
  // This point and the next lie just outside the first box, to the left of 8 and above 36.
  EXPECT_EQ(alpha(6, 36 + 20), 0);
  EXPECT_EQ(alpha(60, 34), 0);
  // The ninth frame opens the second row, and the cell to its right has no frame.
  EXPECT_EQ(alpha(60, 128 + 60), 255);
  EXPECT_EQ(alpha(128 + 60, 128 + 60), 0);

  // The scale is 112 / 200 = 0.56, which would make the single column narrower than a pixel; it
  // must still come out one pixel wide. Three frames make three columns and one row, 384 × 128.
  auto thin =
      with([](Repository& repo) { return store_frames(repo, frames(3, 256, 256, 10, 0, 1, 200)); });
  ASSERT_TRUE(thin) << thin.error();
  EXPECT_EQ(thin->columns, 3u);
  auto thin_png =
      with([&](Repository& repo) { return appearance::read_icon(repo, thin->asset_id); });
  auto thin_sheet = image::decode(*thin_png);
  ASSERT_TRUE(thin_sheet) << thin_sheet.error();
  EXPECT_EQ(thin_sheet->info.width, 384u);
  EXPECT_EQ(thin_sheet->info.height, 128u);
  const auto thin_alpha = [&](std::uint32_t x, std::uint32_t y) {
    const auto& r = thin_sheet->raster;
    return r.row(y)[x * channels(r.layout) + 3];
  };
  // 1 × 200 becomes 1 × 112 at (63, 8).
  EXPECT_EQ(thin_alpha(63, 8), 255);
  EXPECT_EQ(thin_alpha(63, 119), 255);
  EXPECT_EQ(thin_alpha(63, 121), 0);
  EXPECT_EQ(thin_alpha(62, 60), 0);
  EXPECT_EQ(thin_alpha(64, 60), 0);
  EXPECT_EQ(thin_alpha(128 + 63, 60), 255);
  // Each pixel has colour data but an alpha of only 8 out of 255, which counts as fully
  // transparent, so no content box is found.
  auto faint = frames(2, 64, 64, 0, 0, 64, 64);
  for (auto& f : faint)
    for (std::uint32_t y = 0; y < 64; ++y)
      for (std::uint32_t x = 0; x < 64; ++x)
        f.raster.row(y)[x * 4 + 3] = 8;
  EXPECT_EQ(with([&](Repository& repo) { return store_frames(repo, faint); }).error(),
            "素材完全透明，没有可显示的内容");
}

// Every command of the appearance and its icons, reached through the command table.
TEST_F(IconLibraryCommandsTest, TheTableReadsEachCommandsArguments) {
  Pool pool;
  shell::Commands commands(pool);
  appearance::register_commands(commands, *road_);
  appearance::register_icon_commands(commands, *road_, slot_);
  // The theme source is passed in, so the answer doesn't depend on the system running the test.
  appearance::register_theme_command(
      commands, [](std::string_view) -> Result<std::string> { return std::string("dark"); });
  icon_library::register_commands(commands, *road_, slot_);
  auto call = [&](std::string name, std::string body) {
    auto answer = std::make_shared<std::promise<shell::Answer>>();
    auto future = answer->get_future();
    EXPECT_TRUE(commands.dispatch({std::move(name), std::move(body), false, {"settings"}},
                                  [answer](shell::Answer a) { answer->set_value(std::move(a)); }));
    EXPECT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    return future.get();
  };
  // Both revisions are 0: the entry is new and the appearance hasn't changed yet. The asset and
  // tint are left out, which the parser allows.
  auto saved = call("icon_library_save", R"({"entry":{"id":"","name":"星","emoji":"⭐",)"
                                         R"("columns":1,"delays":[100],"scale":1,"x":0,"y":0,)"
                                         R"("poster":0,"revision":0},"revision":0})");
  ASSERT_EQ(saved.kind, shell::Answer::Kind::json) << saved.body;
  auto receipt = json::parse_as<icon_library::LibraryReceipt>(saved.body);
  ASSERT_TRUE(receipt) << receipt.error();
  EXPECT_EQ(receipt->appearance.revision, 1u);

  auto record = call("appearance_get", "{}");
  ASSERT_EQ(record.kind, shell::Answer::Kind::json) << record.body;
  // The record goes back whole and so carries revision 1, the current one; the accepted change
  // makes it 2.
  auto set =
      call("appearance_set", R"({"appearance":)" + record.body + R"(,"reselectMaterial":true})");
  ASSERT_EQ(set.kind, shell::Answer::Kind::json) << set.body;
  EXPECT_EQ(json::parse_as<appearance::Appearance>(set.body)->revision, 2u);
  EXPECT_EQ(call("appearance_system_theme", "{}").body, "\"dark\"");
  EXPECT_EQ(call("icon_library_list", "{}").kind, shell::Answer::Kind::json);
  EXPECT_EQ(call("icon_asset", R"({"id":"x"})").body, "无效图标标识");
  EXPECT_EQ(call("icon_library_import", "{}").body, "需要二进制素材");
  // Stops the pool while the table, the road and the slot that its commands use still exist.
  pool.shutdown();
}

}  // namespace
}  // namespace pellora::storage::testing
