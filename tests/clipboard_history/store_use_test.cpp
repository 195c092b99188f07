/*
 * Tests the operations built on an open history: changing the limit, marking entries as used,
 * reading selected payloads and checking that listed files exist. The fixture opens a new database
 * for each test, and fill() gives it entries with known text and ids. Much of the checking
 * concerns refusals: a change that needs confirmation, or a selection that is not valid as a
 * whole, must leave the stored data as it was.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <numeric>

#include "clipboard_history/store_use.h"

namespace pellora::clipboard_history::store {
namespace {

namespace fs = std::filesystem;
using formats::Format;
using formats::Snapshot;

class Use : public ::testing::Test {
 protected:
  Use() {
    std::string pattern = (fs::temp_directory_path() / "history-use-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    auto opened = History::open(root_);
    EXPECT_TRUE(opened) << opened.error();
    history_.emplace(std::move(*opened));
  }
  ~Use() override { fs::remove_all(root_); }

  // Entries "0" .. "n-1", each with `bytes` bytes of text; the ids in copy order.
  std::vector<std::int64_t> fill(int n, std::size_t bytes = 1) {
    // The limit is raised first so that filling evicts nothing; a test that needs another limit
    // sets it afterwards.
    EXPECT_TRUE(history_->db().exec("UPDATE config SET max_entries=5000"));
    std::vector<std::int64_t> ids;
    for (int i = 0; i < n; ++i) {
      std::string value = std::to_string(i);
      // Pads but never shortens: with bytes at 1, "12" keeps both digits. The leading number keeps
      // the texts distinct, and a repeated text would move an old entry instead of adding one.
      value.resize(std::max(bytes, value.size()), 'x');
      derived::Derived d;
      d.text = value;
      EXPECT_TRUE(history_->record(Snapshot{{Format{"public.utf8-plain-text", value}}}, d, i));
      ids.push_back(history_->db().last_row_id());
    }
    return ids;
  }
  void set_limit(std::int64_t limit) {
    EXPECT_TRUE(
        history_->db().exec(("UPDATE config SET max_entries=" + std::to_string(limit)).c_str()));
  }
  // Ids in listing order, the most recently copied or used first.
  std::vector<std::int64_t> listed_ids() {
    std::vector<std::int64_t> ids;
    auto listing = history_->list("", 5000);
    EXPECT_TRUE(listing);
    for (auto& entry : listing->entries)
      ids.push_back(entry.id);
    return ids;
  }
  std::int64_t serial() {
    auto read = history_->db().prepare("SELECT serial FROM config");
    EXPECT_TRUE(read && *read->step());
    return read->integer(0);
  }

  fs::path root_;
  // Optional because the History comes from open(), which can fail, and so is put in place in the
  // constructor's body.
  std::optional<History> history_;
};

TEST_F(Use, LimitChangesNeedAConfirmationOfTheSettingsSeenToLower) {
  fill(400);
  set_limit(500);
  struct Case {
    std::uint32_t limit;
    std::optional<Settings> confirmed;
    bool saved;
    std::uint32_t remove, limit_after, count_after;
  };
  // The rows build on each other. The first raises the limit to 1000, so the later confirmation of
  // 500 and 400 no longer matches the stored settings and saves nothing. Only 1000 and 400 match,
  // and then 400 - 300 = 100 entries go. The remove count is reported even when nothing is saved.
  const Case cases[] = {
      {1000, std::nullopt, true, 0, 1000, 400},
      {500, std::nullopt, false, 0, 1000, 400},          // lowering, even with nothing to remove
      {300, Settings{500, 400}, false, 100, 1000, 400},  // confirmed other numbers
      {300, std::nullopt, false, 100, 1000, 400},
      {300, Settings{1000, 400}, true, 100, 300, 300},
  };
  for (const Case& c : cases) {
    auto change = configure(*history_, c.limit, c.confirmed);
    ASSERT_TRUE(change) << change.error();
    EXPECT_EQ(change->saved, c.saved) << c.limit;
    EXPECT_EQ(change->remove_count, c.remove) << c.limit;
    EXPECT_EQ(change->settings.limit, c.limit_after) << c.limit;
    EXPECT_EQ(change->settings.count, c.count_after) << c.limit;
  }
  // The newest 300 stayed.
  auto kept = history_->list("", 5000);
  ASSERT_TRUE(kept);
  // Entries "0" to "99" were the oldest, so "100" is now last.
  EXPECT_EQ(kept->entries.back().text, "100");
  for (std::uint32_t limit : {99u, 5001u})
    EXPECT_EQ(configure(*history_, limit, std::nullopt).error(), "历史条数须为 100–5000");
  // Both ends of the range are accepted: 100 with a matching confirmation, 5000 without one
  // because it raises the limit.
  EXPECT_TRUE(configure(*history_, 100, Settings{300, 300}));
  EXPECT_TRUE(configure(*history_, 5000, std::nullopt));
}

TEST_F(Use, MarkUsedMovesEntriesToTheTopInOrderOrChangesNothing) {
  auto ids = fill(4);
  // Each id goes to the top in turn, so the last one named ends first: 3, 2, 1, 0 becomes 1, 0, 3,
  // 2.
  ASSERT_TRUE(mark_used(*history_, {ids[0], ids[1]}, 77));
  EXPECT_EQ(listed_ids(), (std::vector<std::int64_t>{ids[1], ids[0], ids[3], ids[2]}));
  auto listing = history_->list("", 5000);
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->entries[0].used_at, 77);
  EXPECT_EQ(listing->entries[1].used_at, 77);

  const std::int64_t before = serial();
  // The first id exists and only the second is missing, so this fails if entries are moved one by
  // one without being undone.
  EXPECT_EQ(mark_used(*history_, {ids[2], 999}, 78).error(), "所选历史已不在列表中；未更新排序");
  EXPECT_EQ(serial(), before);
  EXPECT_EQ(listed_ids(), (std::vector<std::int64_t>{ids[1], ids[0], ids[3], ids[2]}));
}

TEST_F(Use, SelectionsAreCheckedBeforeTheyAreRead) {
  auto ids = fill(2);
  // The ids 1 to 5001 are all different, which leaves the length as the fault; the last selection
  // in the loop repeats an id.
  std::vector<std::int64_t> too_many(5001);
  std::iota(too_many.begin(), too_many.end(), 1);
  for (const auto& bad : {std::vector<std::int64_t>{}, too_many, {ids[0], ids[0]}}) {
    EXPECT_EQ(payloads(*history_, bad).error(), "所选历史无效");
    EXPECT_EQ(mark_used(*history_, bad, 1).error(), "所选历史无效");
  }
  EXPECT_EQ(payloads(*history_, {ids[0], 999}).error(), "部分所选历史已不存在；未更改剪贴板");
  // Payloads come back in the order asked for, not in listing order.
  auto read = payloads(*history_, {ids[1], ids[0]});
  ASSERT_TRUE(read);
  EXPECT_EQ((*read)[0].formats[0].bytes, "1");
  EXPECT_EQ((*read)[1].formats[0].bytes, "0");
}

TEST_F(Use, ASelectionMayHoldExactly64MiB) {
  // 1 MiB entries; each is 2 MiB of text at most, so 64 of them make the limit exactly.
  auto ids = fill(65, 1u << 20);
  std::vector<std::int64_t> limit(ids.begin(), ids.begin() + 64);
  EXPECT_TRUE(payloads(*history_, limit));
  // Since 64 times 1 MiB of text passes, the limit is inclusive and format names do not count
  // towards it. The 65th entry goes over.
  EXPECT_EQ(payloads(*history_, ids).error(), "所选内容超过 64 MiB；请减少选择");
}

TEST_F(Use, CheckFilesStopsAtTheFirstMissingFile) {
  fs::path a = root_ / "a.txt";
  fs::path b = root_ / "b.txt";
  std::ofstream(a) << "a";
  std::ofstream(b) << "b";
  Listing listing;
  // The third entry names no files and so stays available.
  listing.entries.resize(3);
  listing.entries[0].files = {a, b};
  listing.entries[1].files = {a, root_ / "gone.txt"};
  auto checked = check_files(listing);
  EXPECT_TRUE(checked.entries[0].available);
  EXPECT_FALSE(checked.entries[1].available);
  EXPECT_TRUE(checked.entries[2].available);
}

}  // namespace
}  // namespace pellora::clipboard_history::store
