/*
 * Checks the rules of a library entry at each place they apply. Tables of single changes to a good
 * entry exercise valid(), valid_id() is tried on its own, and the JSON form is written, read back
 * and fed with faulty input. The store tests then put rows into icon_library with plain SQL and
 * read them through library_entry and library_list, which apply the same rules to what they find.
 */
#include "storage/icon_library_entry.h"

#include <functional>

#include "fixture.h"
#include "storage/icon_library_entry_emoji.h"

namespace pellora::storage::testing {
namespace {

using icon_library::LibraryEntry;

// Has the form of a digest: 64 lower-case hex digits.
const std::string kAsset(64, 'a');

// Three frames, so posters 0 to 2 are allowed. The id stays empty, which is valid for an entry not
// yet saved.
LibraryEntry asset_entry() {
  LibraryEntry e;
  e.name = "星星";
  e.asset_id = kAsset;
  e.columns = 4;
  e.delays = {100, 100, 100};
  e.tint = "auto";
  e.revision = 1;
  return e;
}

// One column, one delay of 100 ms and no tint are required of an emoji entry; the second table
// changes each of them and expects a refusal.
LibraryEntry emoji_entry() {
  LibraryEntry e;
  e.name = "Emoji";
  e.emoji = "😀";
  e.delays = {100};
  return e;
}

std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += s;
  return out;
}

TEST(LibraryEntry, ValidityRules) {
  // One rule per row: change edits a new copy of the base entry, and what names the row when it
  // fails.
  struct Case {
    const char* what;
    std::function<void(LibraryEntry&)> change;
    bool valid;
  };
  // The rows sit on both sides of each limit. Names are limited by characters and not bytes: 64 of
  // 字 take 192 bytes and pass. U+3000, the ideographic space, counts as white space. Delays are
  // limited three ways: 120 × 250 is exactly 30,000 ms and passes, 15,000 + 15,001 is one too
  // many, and 121 × 20 is just 2,420 ms but has a frame too many. Scale runs from 0.25 to 3 and
  // offsets from -0.75 to 0.75, ends included.
  const Case cases[] = {
      {"as made", [](LibraryEntry&) {}, true},
      {"saved id", [](LibraryEntry& e) { e.id = std::string(64, 'f'); }, true},
      {"legacy id", [](LibraryEntry& e) { e.id = "legacy-emoji"; }, true},
      {"upper-case id", [](LibraryEntry& e) { e.id = std::string(63, 'f') + "F"; }, false},
      {"64 Chinese characters", [](LibraryEntry& e) { e.name = repeat("字", 64); }, true},
      {"65 Chinese characters", [](LibraryEntry& e) { e.name = repeat("字", 65); }, false},
      {"white space name", [](LibraryEntry& e) { e.name = " \u3000 "; }, false},
      {"leading tab", [](LibraryEntry& e) { e.name = "\tStar"; }, false},
      {"C1 control", [](LibraryEntry& e) { e.name = "Star\u0085"; }, false},
      {"scale bounds", [](LibraryEntry& e) { e.scale = 0.25; }, true},
      {"scale 3", [](LibraryEntry& e) { e.scale = 3; }, true},
      {"scale below", [](LibraryEntry& e) { e.scale = 0.2499; }, false},
      {"scale above", [](LibraryEntry& e) { e.scale = 3.0001; }, false},
      {"offsets at bounds", [](LibraryEntry& e) { e.x = -0.75, e.y = 0.75; }, true},
      {"x outside", [](LibraryEntry& e) { e.x = 0.7501; }, false},
      {"y outside", [](LibraryEntry& e) { e.y = -0.7501; }, false},
      {"no columns", [](LibraryEntry& e) { e.columns = 0; }, false},
      {"nine columns", [](LibraryEntry& e) { e.columns = 9; }, false},
      {"delay 20", [](LibraryEntry& e) { e.delays = {20}; }, true},
      {"delay 19", [](LibraryEntry& e) { e.delays = {19}; }, false},
      {"120 frames, 30 s", [](LibraryEntry& e) { e.delays.assign(120, 250); }, true},
      {"121 frames", [](LibraryEntry& e) { e.delays.assign(121, 20); }, false},
      {"30001 ms", [](LibraryEntry& e) { e.delays = {30000, 1}; }, false},
      {"sum 30001", [](LibraryEntry& e) { e.delays = {15000, 15001}; }, false},
      {"no frames", [](LibraryEntry& e) { e.delays.clear(); }, false},
      {"poster last", [](LibraryEntry& e) { e.poster = 2; }, true},
      {"poster past", [](LibraryEntry& e) { e.poster = 3; }, false},
      {"no tint", [](LibraryEntry& e) { e.tint.reset(); }, true},
      {"hex tint", [](LibraryEntry& e) { e.tint = "#a0B1c2"; }, true},
      {"AUTO", [](LibraryEntry& e) { e.tint = "AUTO"; }, false},
      {"three digits", [](LibraryEntry& e) { e.tint = "#abc"; }, false},
      {"no hash", [](LibraryEntry& e) { e.tint = "a0b1c2"; }, false},
      {"upper-case asset", [](LibraryEntry& e) { e.asset_id = std::string(64, 'A'); }, false},
      {"asset and emoji", [](LibraryEntry& e) { e.emoji = "😀"; }, false},
      {"neither", [](LibraryEntry& e) { e.asset_id.reset(); }, false},
  };
  for (const Case& c : cases) {
    // A new entry for each case, or the changes would add up and a later row could fail for an
    // earlier reason.
    LibraryEntry e = asset_entry();
    c.change(e);
    EXPECT_EQ(e.valid(), c.valid) << c.what;
  }
  // A single emoji is accepted with its variation selector, without it, or with only some of them,
  // but U+FE0E, which asks for text presentation, is refused. The longest row adds up as 8 + 3 + 6
  // + 3 + 4 + 3 + 8 = 35 bytes: a person with skin tone, a joiner, the heart with its selector, a
  // joiner, the kiss, a joiner and the second person.
  const Case emoji_cases[] = {
      {"emoji as made", [](LibraryEntry&) {}, true},
      {"skin tone", [](LibraryEntry& e) { e.emoji = "👍🏽"; }, true},
      {"with selector", [](LibraryEntry& e) { e.emoji = "\u2764\ufe0f"; }, true},
      {"without selector", [](LibraryEntry& e) { e.emoji = "\u2764"; }, true},
      {"newer than the system's data", [](LibraryEntry& e) { e.emoji = "\U0001FAE9"; }, true},
      {"a newer sequence", [](LibraryEntry& e) { e.emoji = "\U0001F426\u200D\U0001F525"; }, true},
      {"of the latest emoji version", [](LibraryEntry& e) { e.emoji = "\U0001FADC"; }, true},
      {"one selector of two", [](LibraryEntry& e) { e.emoji = "👁\u200D🗨\ufe0f"; }, true},
      {"the longest, 35 bytes", [](LibraryEntry& e) { e.emoji = "👩🏻\u200D❤️\u200D💋\u200D👨🏼"; },
       true},
      {"text presentation", [](LibraryEntry& e) { e.emoji = "\u2764\ufe0e"; }, false},
      {"two emoji", [](LibraryEntry& e) { e.emoji = "😀😀"; }, false},
      {"a letter", [](LibraryEntry& e) { e.emoji = "A"; }, false},
      {"tinted", [](LibraryEntry& e) { e.tint = "auto"; }, false},
      {"120 ms", [](LibraryEntry& e) { e.delays = {120}; }, false},
      {"two columns", [](LibraryEntry& e) { e.columns = 2; }, false},
  };
  for (const Case& c : emoji_cases) {
    LibraryEntry e = emoji_entry();
    c.change(e);
    EXPECT_EQ(e.valid(), c.valid) << c.what;
  }
}

TEST(LibraryEntry, IdRule) {
  EXPECT_TRUE(icon_library::valid_id("legacy-emoji"));
  EXPECT_TRUE(icon_library::valid_id(std::string(64, '0')));
  // An empty id fails here although an unsaved entry that has one passes valid().
  EXPECT_FALSE(icon_library::valid_id(""));
  EXPECT_FALSE(icon_library::valid_id(std::string(63, '0')));
  EXPECT_FALSE(icon_library::valid_id(std::string(65, '0')));
  EXPECT_FALSE(icon_library::valid_id(std::string(64, 'E')));
}

TEST(LibraryEntry, JsonForm) {
  const std::string written = json::to_text(emoji_entry());
  // Compared as text, so the order of fields, the explicit nulls and the form 1.0 for whole
  // numbers are all part of the format.
  EXPECT_EQ(written,
            R"({"id":"","name":"Emoji","assetId":null,"emoji":"😀","columns":1,"delays":[100],)"
            R"("scale":1.0,"x":0.0,"y":0.0,"tint":null,"poster":0,"revision":0})");
  EXPECT_EQ(json::parse_as<LibraryEntry>(written).value(), emoji_entry());

  // The asset, emoji and tint may be left out. This entry has neither picture, which valid() would
  // refuse, so parsing alone doesn't apply the validity rules.
  auto optional_missing = json::parse_as<LibraryEntry>(
      R"({"id":"","name":"n","columns":1,"delays":[100],"scale":1,"x":0,"y":0,"poster":0,)"
      R"("revision":3})");
  ASSERT_TRUE(optional_missing) << optional_missing.error();
  EXPECT_FALSE(optional_missing->tint);
  EXPECT_EQ(optional_missing->revision, 3u);

  // An entry may also come as an array of its twelve values in field order, with whole numbers
  // accepted for scale and offsets.
  auto array =
      json::parse_as<LibraryEntry>(R"(["legacy-emoji","Emoji",null,"😀",1,[100],1,0,0,null,0,1])");
  ASSERT_TRUE(array) << array.error();
  EXPECT_EQ(array->id, "legacy-emoji");
  EXPECT_TRUE(array->valid());

  // The unknown field is reported even though required fields are missing too.
  EXPECT_EQ(json::parse_as<LibraryEntry>(R"({"id":"","extra":1})").error(),
            "unknown field `extra`, expected one of `id`, `name`, `assetId`, `emoji`, "
            "`columns`, `delays`, `scale`, `x`, `y`, `tint`, `poster`, `revision`");
  EXPECT_FALSE(json::parse_as<LibraryEntry>(R"({"id":"","id":""})"));
  EXPECT_FALSE(json::parse_as<LibraryEntry>(R"({"id":""})"));
  EXPECT_FALSE(json::parse_as<LibraryEntry>(R"(["", "n"])"));
}

class IconLibraryTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(open().ready());
  }

  // Goes round the checks of a normal save so that broken rows can be stored. The text is placed
  // between single quotes as it is, so it must contain none.
  void insert(const std::string& id, const std::string& text) {
    exec("INSERT INTO icon_library(id, asset_id, json) VALUES('" + id + "', NULL, '" + text + "')");
  }

  Result<LibraryEntry> entry(const std::string& id) {
    return with([&](Repository& repo) { return icon_library::library_entry(repo, id); });
  }
  Result<std::vector<LibraryEntry>> list() {
    return with([&](Repository& repo) { return icon_library::library_list(repo); });
  }
};

TEST_F(IconLibraryTest, ReadsValidateEveryRow) {
  LibraryEntry legacy = emoji_entry();
  legacy.id = "legacy-emoji";
  insert("legacy-emoji", json::to_text(legacy));
  LibraryEntry second = emoji_entry();
  second.id = std::string(64, 'b');
  second.emoji = "🐱";
  insert(second.id, json::to_text(second));
  auto listed = list();
  ASSERT_TRUE(listed) << listed.error();
  // This is the order of insertion. Sorted by id, the second entry would come first, as "b"
  // precedes "l".
  EXPECT_EQ(*listed, (std::vector{legacy, second}));

  exec("UPDATE icon_library SET json = replace(json, '🐱', '🐶') WHERE id = '" + second.id + "'");
  EXPECT_EQ(list().value().at(1).emoji, "🐶");  // an update keeps the order of creation

  EXPECT_EQ(entry("nothing").error(), "图标已不存在");
  // A malformed id gets the same answer as an unknown one.
  EXPECT_EQ(entry("not even an id").error(), "图标已不存在");
  LibraryEntry bad = emoji_entry();
  bad.id = std::string(64, 'c');
  // Well-formed JSON that breaks a rule, since an emoji can't be tinted. One such row makes the
  // whole list fail, while other entries can still be read singly.
  bad.tint = "auto";
  insert(bad.id, json::to_text(bad));
  EXPECT_EQ(entry(bad.id).error(), "图标配置无法读取");
  EXPECT_EQ(list().error(), "图标配置无法读取");
  EXPECT_TRUE(entry("legacy-emoji"));
  // Here the JSON itself doesn't fit the type, and the parser's message comes through in place of
  // the general one.
  insert(std::string(64, 'd'), "{\"id\":1}");
  EXPECT_EQ(entry(std::string(64, 'd')).error(),
            "field `id`: invalid type: an integer, expected a string");
}

}  // namespace
}  // namespace pellora::storage::testing
