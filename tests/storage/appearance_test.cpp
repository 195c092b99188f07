/*
 * Tests appearance settings from the JSON record up to the commands that read, save and import
 * them. The record tests cover parsing, writing and the validity limits without a store. The
 * AppearanceTest fixture opens a store and joins it with a lease, an event log and a fake island
 * hook, so a test can see what was stored, what was applied and what the windows were told. Saving
 * needs the current revision, and an icon asset must have been registered as private before a
 * record may name it.
 */
#include "storage/appearance.h"

#include <cmath>
#include <functional>
#include <mutex>
#include <utility>

#include "fixture.h"
#include "image/decode.h"
#include "image/png_encode.h"
#include "storage/appearance_commands.h"
#include "storage/appearance_icon.h"
#include "storage/appearance_icon_commands.h"
#include "storage/assets.h"
#include "support/dispatch.h"

namespace pellora::storage::testing {
namespace {

using appearance::Appearance;
using appearance::Icon;
using appearance::IconKind;

// Records events sent to all windows and drops those aimed at one. Tests read the list without the
// lock, after the call that sends has returned.
class SentEvents : public shell::Events {
 public:
  void emit(std::string_view name, std::string payload) override {
    std::lock_guard guard(mutex_);
    sent.emplace_back(name, std::move(payload));
  }
  void emit_to(std::string_view, std::string_view, std::string) override {}
  std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> sent;
};

// A flat grey PNG of `w` × `h`.
std::string png(std::uint32_t w, std::uint32_t h) {
  // The raster is used without a check, so callers must pass sizes that allocate accepts.
  auto raster = image::allocate(w, h, image::Layout::gray);
  std::fill_n(raster->pixels.get(), raster->stride * h, std::uint8_t{90});
  return *image::encode_png(*raster);
}

// Reads the size back by decoding the image. When decoding fails it returns zeros, so the caller's
// comparison fails too and the missing result is never read.
std::pair<std::uint32_t, std::uint32_t> size_of(const std::string& bytes) {
  auto decoded = image::decode(bytes);
  EXPECT_TRUE(decoded) << decoded.error();
  return decoded ? std::pair{decoded->info.width, decoded->info.height} : std::pair{0u, 0u};
}

// The braces are left off so that a test can add further keys before closing the object.
constexpr std::string_view kRequired =
    R"("version":1,"revision":3,"theme":"light","material":"glass","opacity":0.9,)"
    R"("icon":{"kind":"emoji","value":"😀"},"iconMotion":"float")";

TEST(AppearanceRecord, ReadsObjectsAndArraysWithDefaults) {
  auto record = json::parse_as<Appearance>("{" + std::string(kRequired) + "}");
  ASSERT_TRUE(record) << record.error();
  EXPECT_EQ(record->theme, Theme::light);
  EXPECT_EQ(record->icon, (Icon{IconKind::emoji, "😀"}));
  // Keys that are absent take their defaults, here 24 for the icon size and 248 for the compact
  // width.
  EXPECT_EQ(record->icon_size, 24u);
  EXPECT_EQ(record->compact_width, 248);
  EXPECT_FALSE(record->warning);
  EXPECT_TRUE(record->valid());

  // The array form lists the fields in order, with the icon as a pair. It may stop early once the
  // seven required fields are there: these nine entries end at the icon size, so the font size
  // keeps its default of 14.
  auto array = json::parse_as<Appearance>(
      R"([1,3,"light","glass",0.9,["emoji","😀"],"float","#AbCdEf",30])");
  ASSERT_TRUE(array) << array.error();
  EXPECT_EQ(array->icon_color, "#AbCdEf");
  EXPECT_EQ(array->icon_size, 30u);
  EXPECT_EQ(array->font_size, 14u);

  struct Refused {
    std::string text;
    std::string_view error;
  };
  // The third row has six entries, one fewer than the seven required, and the fourth has nineteen,
  // one more than the record's eighteen fields. The others break a single entry each or are no
  // record at all.
  const Refused refused[] = {
      {R"({"revision":0,"theme":"dark","material":"black","opacity":1,)"
       R"("icon":{"kind":"builtin","value":"note"},"iconMotion":"none"})",
       "missing field `version`"},
      {"{" + std::string(kRequired) + R"(,"extra":1})", "unknown field `extra`"},
      {R"([1,0,"dark","black",1,["builtin","note"]])", "struct Appearance with 18 elements"},
      {R"([1,0,"dark","black",1,["builtin","note"],"none",null,24,"",14,248,32,80,true,1,1,null,0])",
       "struct Appearance with 18 elements"},
      {R"([1,0,"dark","black",1,["sticker","x"],"none"])", "`builtin`, `animated`"},
      {R"([1,0,"dark","black",1,{"kind":"builtin"},"none"])", "missing field `value`"},
      {R"([1,0,"dark","black",1,"note","none"])", "adjacently tagged enum Icon"},
      {"42", "struct Appearance"},
  };
  for (const auto& [text, error] : refused) {
    auto bad = json::parse_as<Appearance>(text);
    ASSERT_FALSE(bad) << text;
    // Only a part of each message is compared, so the wording around it may change.
    EXPECT_NE(bad.error().find(error), std::string::npos) << bad.error();
  }
}

TEST(AppearanceRecord, WritesEveryKeyInOrderAndWarningOnlyWhenSet) {
  Appearance record;
  // The unset icon colour is written as null, but an unset warning is left out. Fields that hold
  // fractions keep a decimal point even for whole values, as in 248.0, while integer fields such
  // as iconSize do not.
  const std::string text = json::to_text(record);
  EXPECT_EQ(text,
            R"({"version":1,"revision":0,"theme":"dark","material":"black","opacity":0.9,)"
            R"("icon":{"kind":"builtin","value":"note"},"iconMotion":"none","iconColor":null,)"
            R"("iconSize":24,"fontFamily":"","fontSize":14,"compactWidth":248.0,)"
            R"("compactHeight":32.0,"sideLength":80.0,"animations":true,"animationSpeed":1.0,)"
            R"("iconSpeed":1.0})");
  record.warning = "w";
  EXPECT_TRUE(json::to_text(record).ends_with(R"("iconSpeed":1.0,"warning":"w"})"));
  // With the warning set, each of the record's fields goes through the writer and the reader once.
  EXPECT_EQ(json::parse_as<Appearance>(json::to_text(record)), record);
}

// Each case changes one field of a fresh default record, so a wrong result points at a single
// rule.
TEST(AppearanceRecord, ValidityRules) {
  struct Case {
    const char* what;
    std::function<void(Appearance&)> change;
    bool valid;
  };
  // Most limits are tested on both sides, and the limits themselves are valid: 0.82 and 1 for
  // opacity, 16 and 32 for the icon size. The largest revision is 2^53 - 2, so the next one is
  // still at most 2^53 - 1. The colour without # has the same length as a valid one, so only the
  // missing sign can refuse it. The single emoji is made of two code points, which shows that the
  // rule does not count code points. The name legacy-emoji is valid for the library kind only.
  const Case cases[] = {
      {"default", [](Appearance&) {}, true},
      {"largest revision", [](Appearance& a) { a.revision = 9007199254740990; }, true},
      {"revision beyond", [](Appearance& a) { a.revision = 9007199254740991; }, false},
      {"version 2", [](Appearance& a) { a.version = 2; }, false},
      {"unknown material", [](Appearance& a) { a.material = "Glass"; }, false},
      {"opacity 0.82", [](Appearance& a) { a.opacity = 0.82; }, true},
      {"opacity 1", [](Appearance& a) { a.opacity = 1.0; }, true},
      {"opacity 0.8199", [](Appearance& a) { a.opacity = 0.8199; }, false},
      {"opacity 1.0001", [](Appearance& a) { a.opacity = 1.0001; }, false},
      {"opacity NaN", [](Appearance& a) { a.opacity = std::nan(""); }, false},
      {"colour mixed case", [](Appearance& a) { a.icon_color = "#aB09fF"; }, true},
      {"colour five digits", [](Appearance& a) { a.icon_color = "#aB09f"; }, false},
      {"colour seven digits", [](Appearance& a) { a.icon_color = "#aB09fF0"; }, false},
      {"colour without #", [](Appearance& a) { a.icon_color = "aB09fF0"; }, false},
      {"colour beyond f", [](Appearance& a) { a.icon_color = "#aB09fG"; }, false},
      {"icon size 16", [](Appearance& a) { a.icon_size = 16; }, true},
      {"icon size 32", [](Appearance& a) { a.icon_size = 32; }, true},
      {"icon size 15", [](Appearance& a) { a.icon_size = 15; }, false},
      {"icon size 33", [](Appearance& a) { a.icon_size = 33; }, false},
      {"font 128 bytes", [](Appearance& a) { a.font_family = std::string(128, 'a'); }, true},
      {"font 129 bytes", [](Appearance& a) { a.font_family = std::string(129, 'a'); }, false},
      {"font with tab", [](Appearance& a) { a.font_family = "PingFang\tSC"; }, false},
      {"font with C1", [](Appearance& a) { a.font_family = "PingFang\u0085"; }, false},
      {"font size 12", [](Appearance& a) { a.font_size = 12; }, true},
      {"font size 22", [](Appearance& a) { a.font_size = 22; }, true},
      {"font size 11", [](Appearance& a) { a.font_size = 11; }, false},
      {"font size 23", [](Appearance& a) { a.font_size = 23; }, false},
      {"width 199", [](Appearance& a) { a.compact_width = 199; }, false},
      {"height 48", [](Appearance& a) { a.compact_height = 48; }, true},
      {"side 161", [](Appearance& a) { a.side_length = 161; }, false},
      {"speed 0.5", [](Appearance& a) { a.animation_speed = 0.5; }, true},
      {"icon speed 2.1", [](Appearance& a) { a.icon_speed = 2.1; }, false},
      {"motion wiggle", [](Appearance& a) { a.icon_motion = "wiggle"; }, true},
      {"motion spin", [](Appearance& a) { a.icon_motion = "spin"; }, false},
      {"builtin flame", [](Appearance& a) { a.icon = {IconKind::builtin, "flame"}; }, true},
      {"animated flame", [](Appearance& a) { a.icon = {IconKind::animated, "flame"}; }, true},
      {"builtin studio-cat", [](Appearance& a) { a.icon = {IconKind::builtin, "studio-cat"}; },
       false},
      {"one emoji", [](Appearance& a) { a.icon = {IconKind::emoji, "👍🏽"}; }, true},
      {"two emoji", [](Appearance& a) { a.icon = {IconKind::emoji, "😀😀"}; }, false},
      {"emoji and text", [](Appearance& a) { a.icon = {IconKind::emoji, "😀a"}; }, false},
      {"asset", [](Appearance& a) { a.icon = {IconKind::asset, std::string(64, 'c')}; }, true},
      {"asset upper case", [](Appearance& a) { a.icon = {IconKind::asset, std::string(64, 'C')}; },
       false},
      {"legacy library", [](Appearance& a) { a.icon = {IconKind::library, "legacy-emoji"}; }, true},
      {"legacy asset", [](Appearance& a) { a.icon = {IconKind::asset, "legacy-emoji"}; }, false},
  };
  for (const auto& c : cases) {
    Appearance record;
    c.change(record);
    EXPECT_EQ(record.valid(), c.valid) << c.what;
  }
}

class AppearanceTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(open().ready());
    // Built after open() because it takes the opened store by reference. It also refers to the
    // lease and the event log, which are declared before it and so outlive it.
    road_ = std::make_unique<Road>(Road{*store_, *lease_, events_});
  }

  // The default windows here and in set() are ones the commands accept. Tests pass another label
  // to provoke a refusal.
  Result<Appearance> get(std::string_view window = "main") {
    return appearance::appearance_get(*road_, window);
  }
  Result<Appearance> set(const Appearance& record, std::string_view window = "settings") {
    return appearance::appearance_set(*road_, apply_, window, record, false);
  }
  std::filesystem::path notice() const { return root_ / "logs" / "appearance-error.txt"; }

  // A private icon asset: a stored PNG listed in icon_assets.
  std::string icon_asset() {
    // Takes the three steps a private icon needs: turn the SVG into a PNG, store it as an asset,
    // then register that asset as an icon. Without the last step a record naming the asset is
    // refused on saving.
    auto id = with([](Repository& repo) -> Result<std::string> {
      auto png = appearance::normalize_icon(std::string(
          R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8")"
          R"( height="8" fill="red"/></svg>)"));
      if (!png)
        return fail(png.error());
      auto imported = import_image(repo, *png);
      if (!imported)
        return fail(imported.error());
      PL_TRY(appearance::register_icon(repo, imported->asset_id));
      return imported->asset_id;
    });
    EXPECT_TRUE(id) << id.error();
    // A failed import has already been reported above, and the empty id lets the test go on to
    // fail where the icon is used.
    return id.value_or("");
  }

  std::shared_ptr<lease::UpdateLease> lease_ = lease::UpdateLease::create();
  SentEvents events_;
  std::unique_ptr<Road> road_;
  // What the island was given, in order.
  std::vector<std::pair<Appearance, bool>> applied_;
  // When set, the island refuses each record with this text.
  std::optional<std::string> island_refuses_;
  appearance::ApplyNative apply_ = [this](const Appearance& record, bool reselect) -> Status {
    // Recorded before the refusal, so applied_ also counts records that the island turned down.
    applied_.emplace_back(record, reselect);
    if (island_refuses_)
      return fail(*island_refuses_);
    return {};
  };
};

TEST_F(AppearanceTest, SavesWithRevisionChecksAndTellsEveryWindow) {
  auto first = get();
  ASSERT_TRUE(first) << first.error();
  // With nothing saved yet the defaults are answered, and this is not treated as a fallback, so no
  // notice is written.
  EXPECT_EQ(*first, Appearance{});
  EXPECT_FALSE(std::filesystem::exists(notice()));

  Appearance change = *first;
  change.theme = Theme::light;
  // A warning describes a single read and must not be stored: the saved record comes back without
  // it.
  change.warning = "dropped on saving";
  auto saved = set(change);
  ASSERT_TRUE(saved) << saved.error();
  // The change still carried revision 0, the one just read, and saving moved it to 1.
  EXPECT_EQ(saved->revision, 1u);
  EXPECT_FALSE(saved->warning);
  ASSERT_EQ(events_.sent.size(), 1u);
  EXPECT_EQ(events_.sent[0].first, "appearance-changed");
  EXPECT_EQ(events_.sent[0].second, json::to_text(*saved));
  // Reading from another window gives the same record, so it was stored and does not depend on the
  // caller.
  auto again = get("clipboard");
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *saved);
  EXPECT_EQ(scalar("SELECT revision FROM appearance WHERE id=1"), 1);

  // The same record is refused the second time because it still says revision 0 while the store is
  // at 1.
  EXPECT_EQ(set(change).error(), "外观已更新，请刷新后重试");
  EXPECT_EQ(set(*saved, "main").error(), "此操作仅允许设置窗口调用");
  Appearance broken = *saved;
  // Below the lower limit of 0.82. The revision is current, so the refusal is about the value.
  broken.opacity = 0.5;
  EXPECT_EQ(set(broken).error(), "无效的外观设置或图标；原设置已保留");
  EXPECT_EQ(get("island").error(), "不允许读取外观");
  island_refuses_ = "主窗口暂不可用";
  // Cleared so that the count below covers only the refused attempt.
  applied_.clear();
  EXPECT_EQ(set(*saved).error(), "主窗口暂不可用");
  EXPECT_EQ(applied_.size(), 1u);
  // The island's refusal ends the save: no second event goes out and the stored revision stays at
  // 1.
  EXPECT_EQ(events_.sent.size(), 1u);
  EXPECT_EQ(get()->revision, 1u);
}

TEST_F(AppearanceTest, UnreadableRowsFallBackWithoutChangingTheRow) {
  // The first row is not JSON, the second reads but has an opacity that is not valid, and the
  // third has a key the record does not know. All three must lead to the same fallback.
  const std::string rows[] = {
      "not json",
      R"({"version":1,"revision":7,"theme":"dark","material":"black","opacity":0.5,)"
      R"("icon":{"kind":"builtin","value":"note"},"iconMotion":"none"})",
      R"({"version":1,"revision":7,"theme":"dark","material":"black","opacity":1,)"
      R"("icon":{"kind":"builtin","value":"note"},"iconMotion":"none","colour":1})",
  };
  for (const auto& row : rows) {
    std::filesystem::remove(notice());
    // The column says revision 4 while the last two texts say 7. The fallback must take the
    // column's number.
    exec("INSERT OR REPLACE INTO appearance(id,revision,json) VALUES(1,4,'" + row + "')");
    // Reading twice shows that the fallback did not mend or replace the row. The notice is removed
    // after each read, so each read must have written it anew.
    for (int read = 0; read < 2; ++read) {
      auto record = get();
      ASSERT_TRUE(record) << record.error();
      Appearance expected;
      expected.revision = 4;
      expected.warning = std::string(appearance::kUnreadable);
      EXPECT_EQ(*record, expected) << row;
      EXPECT_EQ(read_file(notice()),
                "Appearance fallback active; stored preferences and documents retained.\n");
      std::filesystem::remove(notice());
    }
  }
  // A negative revision is an error and not a fallback, as no usable number is left to answer
  // with.
  exec("UPDATE appearance SET revision=-1");
  EXPECT_EQ(get().error(), "外观版本无效");
}

TEST_F(AppearanceTest, AssetIconsHoldTheirReferenceAndFallBackWhenGone) {
  const std::string id = icon_asset();
  // Marks the asset as orphaned so the test can see that saving a record which names it clears the
  // mark.
  exec("UPDATE assets SET orphan_since=5 WHERE asset_id='" + id + "'");
  Appearance record;
  record.icon = {IconKind::asset, id};
  auto saved = set(record);
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(scalar("SELECT count(*) FROM appearance_asset_refs WHERE asset_id='" + id + "'"), 1);
  EXPECT_EQ(scalar("SELECT orphan_since IS NULL FROM assets WHERE asset_id='" + id + "'"), 1);

  // Only the file goes. The rows for the asset and its reference stay, as they would after damage
  // on disk.
  std::filesystem::remove(root_ / "assets" / id);
  auto fallback = get();
  ASSERT_TRUE(fallback) << fallback.error();
  // Only the icon is replaced by the default one. The revision stays at 1, so the answered record
  // can be saved over the stored one.
  EXPECT_EQ(fallback->icon, Icon{});
  EXPECT_EQ(fallback->warning, std::string(appearance::kIconGone));
  EXPECT_EQ(fallback->revision, 1u);
  EXPECT_TRUE(std::filesystem::exists(notice()));
  // The asset that is gone can't be saved again, and the island gets the current record back;
  // the answered record can be saved.
  applied_.clear();
  EXPECT_EQ(set(*saved).error(), "图片资产损坏");
  ASSERT_EQ(applied_.size(), 2u);
  // The island is given the new record before the failure is known, so a second call has to put
  // the current one back.
  EXPECT_EQ(applied_[0].first, *saved);
  EXPECT_EQ(applied_[1], std::pair(*fallback, false));
  // The one event is from the first save.
  EXPECT_EQ(events_.sent.size(), 1u);
  auto mended = set(*fallback);
  ASSERT_TRUE(mended) << mended.error();
  EXPECT_EQ(mended->revision, 2u);
  EXPECT_FALSE(get()->warning);
  // The mended record uses a built-in icon, so the reference to the lost asset is dropped in the
  // same save.
  EXPECT_EQ(scalar("SELECT count(*) FROM appearance_asset_refs"), 0);

  Appearance note_image = *mended;
  // This asset is stored but was never registered as an icon, and being in the store is not
  // enough.
  note_image.icon = {IconKind::asset, add_asset("not an icon")};
  EXPECT_EQ(set(note_image).error(), "图标不是已导入的私有素材");
}

TEST(AppearanceSystemTheme, AsksTheDesktopForTheCallingWindowOnly) {
  std::vector<std::string> asked;
  const appearance::WindowTheme theme = [&](std::string_view label) -> Result<std::string> {
    asked.emplace_back(label);
    return std::string("light");
  };
  EXPECT_EQ(appearance::appearance_system_theme(theme, "preview"), "light");
  EXPECT_EQ(appearance::appearance_system_theme(theme, "island").error(), "不允许读取主题");
  // The refused window is missing from the list, so its label was checked before the desktop was
  // asked.
  EXPECT_EQ(asked, std::vector<std::string>{"preview"});
}

TEST(AppearanceMaterialStatus, ReadsTheIslandForItsWindows) {
  const appearance::ReadMaterial read = [] {
    return Result<appearance::MaterialStatus>(
        appearance::MaterialStatus{"black", "liquid", "no compositor"});
  };
  EXPECT_EQ(
      json::to_text(*appearance::appearance_material_status(read, "settings")),
      R"({"effectiveMaterial":"black","requestedMaterial":"liquid","fallback":"no compositor"})");
  EXPECT_EQ(appearance::appearance_material_status(read, "search").error(), "不允许读取材质");
  // An empty function means that no reader has been set yet, and it is answered with a text of its
  // own instead of being called.
  EXPECT_EQ(appearance::appearance_material_status({}, "main").error(), "材质状态尚未就绪");
}

TEST(IconNormalising, ScalesRastersToFitAndChecksSizesFirst) {
  struct Case {
    std::uint32_t w, h, want_w, want_h;
  };
  // The longer side becomes 256, also for small images, and the other side is cut to a whole
  // number: 100 * 256 / 300 is 85.33 and gives 85, and 976 * 256 / 4096 is exactly 61.
  for (const auto& c : {Case{16, 16, 256, 256}, Case{300, 100, 256, 85}, Case{48, 16, 256, 85},
                        Case{4096, 976, 256, 61}}) {
    auto icon = appearance::normalize_icon(png(c.w, c.h));
    ASSERT_TRUE(icon) << icon.error();
    EXPECT_EQ(size_of(*icon), std::pair(c.want_w, c.want_h)) << c.w << "x" << c.h;
  }
  // 2001 * 2000 is 4,002,000 pixels, just over the limit, although both sides are well below 4096.
  EXPECT_EQ(appearance::normalize_icon(png(2001, 2000)).error(),
            "图标须在 400 万像素、单边 4096 像素以内");
  // An empty file gets the same text as one that is too large.
  EXPECT_EQ(appearance::normalize_icon("").error(), "图标文件须在 2 MiB 以内");
  // These bytes match no raster format, so they are taken for an SVG. 200,000 is over the 131,072
  // bytes allowed and is refused by size, while 100,000 passes that check and fails as UTF-8.
  EXPECT_EQ(appearance::normalize_icon(std::string(200'000, '\xff')).error(),
            "SVG 须在 128 KiB 以内");
  EXPECT_EQ(appearance::normalize_icon(std::string(100'000, '\xff')).error(),
            "仅支持 UTF-8 静态 SVG");
  auto svg = appearance::normalize_icon(
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="16"><rect width="48")"
      R"( height="16"/></svg>)");
  ASSERT_TRUE(svg) << svg.error();
  // The SVG has the same 48 by 16 shape as a raster above, but its height of 85.33 is rounded up
  // to 86 and not down to 85.
  EXPECT_EQ(size_of(*svg), std::pair(256u, 86u));
}

TEST_F(AppearanceTest, IconImportStoresPrivateIconsOnce) {
  image::ImportSlot slot;
  const std::string file = png(20, 10);
  auto first = appearance::icon_import(*road_, slot, "settings", file);
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first->width, 256u);
  EXPECT_EQ(first->height, 128u);
  // The same file gives the same asset id, and the icon table keeps a single row for it.
  auto second = appearance::icon_import(*road_, slot, "settings", file);
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(second->asset_id, first->asset_id);
  EXPECT_EQ(scalar("SELECT count(*) FROM icon_assets"), 1);

  // A refused SVG stores nothing at all, neither an asset nor a private icon.
  const auto assets = scalar("SELECT count(*) FROM assets");
  // The first file holds a script element and the second a document type with an entity. Each has
  // its own refusal text.
  const std::pair<std::string_view, std::string_view> refusals[] = {
      {R"(<svg xmlns="http://www.w3.org/2000/svg"><script/></svg>)",
       "SVG 仅支持静态形状与渐变；不接受文本、嵌入图、脚本、动画或滤镜"},
      {R"(<!DOCTYPE svg [<!ENTITY a "b">]><svg>&a;</svg>)", "SVG 不接受 DTD"},
  };
  for (const auto& [body, why] : refusals)
    EXPECT_EQ(appearance::icon_import(*road_, slot, "settings", body).error(), why) << body;
  // Unchanged counts show that both files were refused before anything was written.
  EXPECT_EQ(scalar("SELECT count(*) FROM assets"), assets);
  EXPECT_EQ(scalar("SELECT count(*) FROM icon_assets"), 1);

  auto bytes = appearance::icon_asset(*road_, "preview", first->asset_id);
  ASSERT_TRUE(bytes) << bytes.error();
  EXPECT_EQ(size_of(bytes->bytes), std::pair(256u, 128u));

  EXPECT_EQ(appearance::icon_import(*road_, slot, "main", file).error(),
            "此操作仅允许设置窗口调用");
  EXPECT_EQ(appearance::icon_import(*road_, slot, "settings", std::nullopt).error(),
            "需要二进制图标");
  // 2,097,153 is one byte more than 2 MiB.
  EXPECT_EQ(appearance::icon_import(*road_, slot, "settings", std::string(2'097'153, 'a')).error(),
            "图标文件须在 2 MiB 以内");
  {
    // Holds the slot for this block only. An import that finds it taken is refused at once instead
    // of waiting.
    auto held = slot.try_take();
    EXPECT_EQ(appearance::icon_import(*road_, slot, "settings", file).error(),
              "正在处理另一张图片，请稍后再试");
  }
  std::string upper = first->asset_id;
  // Asset ids are lower-case hexadecimal, so the same id in capitals is refused as malformed and
  // not looked up.
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  EXPECT_EQ(appearance::icon_asset(*road_, "settings", upper).error(), "无效图标标识");
  // A readable PNG from the store is refused as well, because it was not registered as a private
  // icon.
  EXPECT_EQ(appearance::icon_asset(*road_, "settings", add_asset(png(3, 3))).error(),
            "图标不是已导入的私有素材");
  EXPECT_EQ(appearance::icon_asset(*road_, "clipboard", first->asset_id).error(), "不允许读取图标");

  // Through the command table, an argument record in place of the file is refused as such.
  Pool pool;
  shell::Commands commands(pool);
  appearance::register_icon_commands(commands, *road_, slot);
  // The record reaches the handler as a missing body, so the answer is the command's own text and
  // not an argument error.
  EXPECT_EQ(pellora::testing::dispatch(commands, {"icon_import", "{}", false, {"settings"}}).body,
            "需要二进制图标");
  // Stopped here because commands, declared after the pool, is destroyed before it.
  pool.shutdown();
}

}  // namespace
}  // namespace pellora::storage::testing
