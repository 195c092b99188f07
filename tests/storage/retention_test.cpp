/*
 * These tests run the retention pass, maintain, on a store that the fixture opens, and read the
 * result back from the tables and the files below the root. The time is an argument of the pass,
 * so a test places its rows relative to a chosen now instead of waiting. File ages come from the
 * real file clock, so the one test that sweeps aged files has to take the real time as its now.
 * Helpers first bring rows or files into an aged state, then pass runs, then scalar and exists
 * look at what is left.
 */
#include <chrono>

#include "base/clock.h"
#include "base/sha256.h"
#include "fixture.h"
#include "storage/retention.h"

namespace pellora::storage::testing {
namespace {

constexpr std::int64_t kDay = 86'400'000;

class RetentionTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(open().ready());
  }

  // Gives the number of purged pages. If the pass fails, the expectation reports its error and 999
  // comes back, a count that no caller expects, so a comparison in the test fails as well.
  std::uint64_t pass(std::int64_t now, bool sweep) {
    auto purged = with([&](Repository& repo) { return maintain(repo, now, sweep); });
    EXPECT_TRUE(purged.has_value()) << purged.error();
    return purged.value_or(999);
  }

  void deleted_page(const std::string& id, std::int64_t deleted_at, const std::string& asset = "") {
    ASSERT_TRUE(save(page_of(id, 1, "")).has_value());
    // The save stores a well-formed page; SQL then moves it to the deleted state at the chosen
    // time. The id is pasted into the statement, so it must not contain a quote.
    exec("UPDATE pages SET state = 'deleted', deleted_from = 'daily', deleted_at = " +
         std::to_string(deleted_at) + " WHERE page_id = '" + id + "'");
    if (!asset.empty())
      exec("INSERT INTO page_asset_refs VALUES('" + id + "', '" + asset + "')");
  }

  // A file below the root with a modification time `age_ms` ago.
  void aged(const std::string& relative, std::int64_t age_ms) {
    const auto path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    write_file(path, "x");
    // The time is set after the write, because writing sets the modification time to the present.
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() - std::chrono::milliseconds(age_ms));
  }

  bool exists(const std::string& relative) { return std::filesystem::exists(root_ / relative); }
};

TEST_F(RetentionTest, PurgesAfterThirtyDaysAndRetiresTheId) {
  const std::int64_t now = 100 * kDay;
  const std::string asset = add_asset("image");
  // The two pages lie on either side of the limit: deleted kDeletedKeepMs + 1 ms ago is purged,
  // deleted exactly kDeletedKeepMs ago stays. The expected count is therefore 1.
  deleted_page("old", now - kDeletedKeepMs - 1, asset);
  deleted_page("edge", now - kDeletedKeepMs);
  EXPECT_EQ(pass(now, false), 1u);
  EXPECT_EQ(scalar("SELECT count(*) FROM pages WHERE page_id = 'old'"), 0);
  EXPECT_EQ(scalar("SELECT count(*) FROM retired_pages WHERE page_id = 'old'"), 1);
  EXPECT_EQ(scalar("SELECT count(*) FROM pages WHERE page_id = 'edge'"), 1);
  // The image that only the purged page used is orphaned in the same pass, not yet removed.
  EXPECT_EQ(scalar("SELECT orphan_since FROM assets"), now);
  EXPECT_EQ(pass(now, false), 0u);
  // Revision 9 is newer than the one that was stored, so the refusal comes from the retired id and
  // not from the revision rule.
  EXPECT_EQ(save(page_of("old", 9, "")).error(), "页面已移出日常便笺，旧保存已拒绝");
}

TEST_F(RetentionTest, OrphanClockRestartsWhenUsedAgain) {
  const std::string asset = add_asset("image");
  // An SQL NOT IN over a set that holds a NULL is never true. If this column fed such a query, no
  // asset would count as orphaned and the 10 expected below would be missing.
  const std::string emoji_null = "INSERT INTO icon_library VALUES('legacy-emoji', NULL, '{}')";
  exec(emoji_null);
  EXPECT_EQ(pass(10, false), 0u);
  EXPECT_EQ(scalar("SELECT orphan_since FROM assets"), 10);
  ASSERT_TRUE(save(Page{"p", 1, 1, "",
                        parse(R"({"type":"doc","content":[{"type":"image",)"
                              R"("attrs":{"assetId":")" +
                              asset + R"("}}]})")})
                  .has_value());
  // The image is in use again by the time of this pass, so the earlier mark of 10 has to become
  // NULL, not stay and not move to 20.
  pass(20, false);
  EXPECT_EQ(scalar("SELECT orphan_since IS NULL FROM assets"), 1);
}

TEST_F(RetentionTest, UndoRecordProtectsItsPage) {
  const std::int64_t now = 100 * kDay;
  deleted_page("moved", now - kDeletedKeepMs - 5);
  ASSERT_TRUE(with([&](Repository& repo) -> Status {
    // The page is already 5 ms past its keep time, so only this undo record holds it back. An
    // expiry equal to now still protects; one millisecond later it does not.
    repo.undo["t"] = organization::Undo{.page_id = "moved", .expiry = now};
    return {};
  }));
  EXPECT_EQ(pass(now, false), 0u);
  EXPECT_EQ(pass(now + 1, false), 1u);
}

TEST_F(RetentionTest, FullPassSweepsFilesOnlyWhenOnAndOld) {
  const std::int64_t now = now_ms();
  const std::string gone = add_asset("expired");
  const std::string kept = add_asset("kept");
  exec("UPDATE assets SET orphan_since = " + std::to_string(now - kDay - 1) +
       " WHERE asset_id = '" + gone + "'");
  exec("INSERT INTO appearance_asset_refs VALUES(1, '" + kept + "')");
  const std::string stale(64, 'e');
  // The order matters, as the age loop and the expected array go by index. 0 to 2 belong to the
  // expired asset, 3 to the kept one, 4 to 6 to an id without an assets row, 7 has a name that is
  // no id, and 8 has no assets row either but is recent.
  const std::string files[] = {
      "cache/thumbnails/" + gone + ".png",
      "cache/note-images-v1/2048/" + gone + ".png",
      "cache/agent-images-v1/" + gone + ".jpg",
      "cache/note-images-v1/2048/" + kept + ".png",
      "cache/note-images-v1/2048/" + stale + ".png",
      "cache/thumbnails/" + stale + ".png.tmp",
      "cache/agent-images-v1/" + stale + "-12.jpg",
      "cache/note-images-v1/2048/not-an-id.png",
      "cache/note-images-v1/1024/" + std::string(64, 'd') + ".png",
  };
  for (std::size_t i = 0; i < std::size(files); ++i)
    aged(files[i], i == 8 ? 1000 : 3 * kDay);
  // No page uses this file reference. It outlives the pass without a sweep and goes in the one
  // with it.
  exec("INSERT INTO file_refs VALUES('" + std::string(64, 'f') + "', '/a', 'k', 'a')");

  pass(now, false);  // the command form removes nothing
  for (const auto& f : files)
    EXPECT_TRUE(exists(f)) << f;
  EXPECT_EQ(scalar("SELECT count(*) FROM file_refs"), 1);

  pass(now, true);
  // Index 3 stays because its asset is referenced, 7 because its name is no id, and 8 because it
  // is only one second old.
  const bool expected[] = {false, false, false, true, false, false, false, true, true};
  for (std::size_t i = 0; i < std::size(files); ++i)
    EXPECT_EQ(exists(files[i]), expected[i]) << files[i];
  EXPECT_FALSE(exists("assets/" + gone));
  EXPECT_TRUE(exists("assets/" + kept));
  EXPECT_EQ(scalar("SELECT count(*) FROM assets"), 1);
  EXPECT_EQ(scalar("SELECT count(*) FROM file_refs"), 0);
}

TEST_F(RetentionTest, MalformedAssetIdStopsTheSweep) {
  // Joined to the assets directory, this id would name a path outside it. The pass has to end with
  // an error and leave the row in place.
  exec("INSERT INTO assets VALUES('../escape', 'image/png', 1, 0)");
  auto result = with([](Repository& repo) { return maintain(repo, 10 * kDay, true); });
  EXPECT_EQ(result.error(), "无效资源标识，停止清理");
  EXPECT_EQ(scalar("SELECT count(*) FROM assets"), 1);
}

TEST_F(RetentionTest, FailedPassAtStartIsReportedAndTheStoreOpens) {
  exec("INSERT INTO assets VALUES('../escape', 'image/png', 1, 0)");
  ASSERT_TRUE(save(page_of("a", 1, "still here")).has_value());
  // Opening again runs a pass that meets the bad row. Its failure goes to the log file while the
  // store still becomes ready and lists its page.
  ASSERT_TRUE(open().ready());
  EXPECT_EQ(read_file(root_ / "logs/maintenance-error.txt"),
            "Maintenance incomplete; retry on next start.\n");
  EXPECT_EQ(with([](Repository& repo) { return index(repo); })->pages.size(), 1u);
}

}  // namespace
}  // namespace pellora::storage::testing
