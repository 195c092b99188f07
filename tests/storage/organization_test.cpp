/*
 * Moves pages between the daily, archived and deleted lists, reorders them and takes moves back,
 * checking the stored rows as well as the returned result. Each request is a Change that goes
 * through organize_with_intent inside with(). A move returns a token in its result, and undo sends
 * that token back. Time is passed in as a number, so expiry is tested without waiting. The tests
 * build on state left by their earlier steps, so the order of calls within a test matters.
 */
#include "storage/organization.h"
#include "fixture.h"

namespace pellora::storage::testing {
namespace {

using organization::Change;
using organization::Changed;

class OrganizationTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(open().ready());
  }

  // Saves the pages in the given order at revision 1, which gives them positions 0, 1, 2 and so on
  // in a new store.
  void pages(std::initializer_list<std::string> ids) {
    for (const auto& id : ids)
      ASSERT_TRUE(save(page_of(id, 1, "T" + id)).has_value());
  }

  Result<Changed> apply(const Change& change, std::int64_t now = 1000, bool silent = false) {
    return with([&](Repository& repo) {
      return organization::organize_with_intent(repo, change, now, silent);
    });
  }

  // Reads the stored revision just before the move, so the request is never stale through its
  // revision. The blank argument is the id for an empty page, used when the move would leave the
  // daily list without one.
  Result<Changed> move(const std::string& id, const std::string& from, const std::string& to,
                       std::int64_t now = 1000, const std::string& blank = "blank") {
    const auto revision = scalar("SELECT revision FROM pages WHERE page_id = '" + id + "'");
    return apply({.kind = Change::Kind::move,
                  .id = id,
                  .revision = static_cast<std::uint64_t>(revision),
                  .from = from,
                  .to = to,
                  .blank = blank},
                 now);
  }

  // The default time equals that of move(), so an undo without a time runs at zero elapsed time
  // and cannot fail through expiry.
  Result<Changed> undo(const std::string& token, std::int64_t now = 1000) {
    return apply({.kind = Change::Kind::undo, .token = token}, now);
  }

  // Gives state and position together, such as "daily:0". A page without a row reads "none" and a
  // failed query reads "?", so the two cannot be confused.
  std::string state(const std::string& id) {
    auto s = with([&](Repository& repo) -> Result<std::string> {
      auto row =
          repo.db.first_row("SELECT state || ':' || position FROM pages WHERE page_id = ?1", id);
      if (!row)
        return fail(row.error());
      return *row ? (**row)->text(0) : std::string("none");
    });
    return s.value_or("?");
  }
};

TEST_F(OrganizationTest, ArchivingTheOnlyPageAndUndoingIt) {
  pages({"only"});
  auto moved = move("only", "daily", "archived");
  ASSERT_TRUE(moved.has_value()) << moved.error();
  // The new blank page counts as changed along with the moved one.
  EXPECT_EQ(moved->changed_ids, (std::vector<std::string>{"blank", "only"}));
  EXPECT_EQ(moved->index.settings.current_page, "blank");
  EXPECT_EQ(moved->page->state, "archived");
  EXPECT_EQ(moved->page->revision, 2u);
  // The blank page goes behind the position that the archived page held, 0, and so gets 1.
  EXPECT_EQ(state("blank"), "daily:1");
  ASSERT_TRUE(moved->undo.has_value());
  EXPECT_TRUE(moved->undo->ends_with("-1"));
  // Exactly 8000 after the move still counts. The expiry test below shows that 8001 does not.
  auto back = undo(*moved->undo, 1000 + 8000);
  ASSERT_TRUE(back.has_value()) << back.error();
  EXPECT_EQ(back->changed_ids, (std::vector<std::string>{"blank", "only"}));
  EXPECT_EQ(state("only"), "daily:0");
  // Nobody edited the blank page, so undo removes it again.
  EXPECT_EQ(state("blank"), "none");
  EXPECT_EQ(back->index.settings.current_page, "only");
  EXPECT_FALSE(back->undo);
  // The time is well within the limit, so the token is refused because it has been used. Used and
  // expired tokens get the same message.
  EXPECT_EQ(undo(*moved->undo).error(), "撤销已过期");
  // The blank page is gone, but its id stays taken, so this move cannot have a page made under it.
  EXPECT_EQ(move("only", "daily", "deleted").error(), "空白页身份已使用");
  // The refused move must leave the page where it was, and not deleted with nothing to replace it.
  EXPECT_EQ(state("only"), "daily:0");
}

TEST_F(OrganizationTest, AnEditedBlankPageStays) {
  pages({"only"});
  auto moved = move("only", "daily", "deleted");
  // Saving text at revision 2 makes the blank page the user's own, so undo may no longer remove
  // it.
  ASSERT_TRUE(save(page_of("blank", 2, "", {"typed"})).has_value());
  auto back = undo(*moved->undo);
  ASSERT_TRUE(back.has_value()) << back.error();
  // The blank page is given a new position but is not listed, so a shifted position does not count
  // as a change.
  EXPECT_EQ(back->changed_ids, (std::vector<std::string>{"only"}));
  // The returning page takes position 0 again, and the blank page moves up from 1 to 2.
  EXPECT_EQ(state("blank"), "daily:2");
}

TEST_F(OrganizationTest, CurrentPageMovesOnAndPositionsKeepTheirGaps) {
  pages({"a", "b", "c"});
  Settings settings;
  settings.current_page = "b";
  ASSERT_TRUE(with([&](Repository& repo) { return save_settings(repo, settings); }));
  // Page c follows b in the list and becomes current. When c goes too, nothing follows it, so the
  // choice falls back to a.
  EXPECT_EQ(move("b", "daily", "deleted")->index.settings.current_page, "c");
  EXPECT_EQ(move("c", "daily", "deleted")->index.settings.current_page, "a");
  // Page a keeps its position 0.
  EXPECT_EQ(state("a"), "daily:0");
  // This empties the daily list, so the blank page is created and becomes current.
  auto c_undo = move("a", "daily", "archived");
  EXPECT_EQ(c_undo->index.settings.current_page, "blank");
}

TEST_F(OrganizationTest, UndoMakesRoomAtTheOldPosition) {
  pages({"a", "b", "c", "d", "e"});  // positions 0..4
  auto moved = move("d", "daily", "archived");
  // The move left position 3 free. These two updates fill it with e and put c at 4, so that d's
  // old place is taken when it returns.
  exec("UPDATE pages SET position = 3 WHERE page_id = 'e'");
  exec("UPDATE pages SET position = 4 WHERE page_id = 'c'");
  ASSERT_TRUE(undo(*moved->undo).has_value());
  // Page d gets 3 back, which pushes e from 3 to 4 and c from 4 to 5. The order of e and c is
  // kept.
  EXPECT_EQ(state("d"), "daily:3");
  EXPECT_EQ(state("e"), "daily:4");
  EXPECT_EQ(state("c"), "daily:5");
}

TEST_F(OrganizationTest, UndoExpiresAndNeedsTheUnchangedPage) {
  pages({"a", "b"});
  auto late = move("a", "daily", "archived", 1000);
  // From 1000 to 9001 is 8001, one more than the limit allows.
  EXPECT_EQ(undo(*late->undo, 9001).error(), "撤销已过期");
  auto changed = move("b", "daily", "deleted", 20000);
  // Page b is in the daily list again, as it was before the deletion, but it has been changed
  // since. The undo is in good time, so it is refused for that reason and with a different
  // message.
  ASSERT_TRUE(move("b", "deleted", "restore", 20001).has_value());
  EXPECT_EQ(undo(*changed->undo, 20002).error(), "页面已再次改变，无法撤销此操作");
}

TEST_F(OrganizationTest, MoveRulesAndTimes) {
  pages({"a", "b"});
  // A deleted page goes back with "restore", which is not the same as a move to daily.
  EXPECT_EQ(move("a", "deleted", "daily").error(), "无效页面操作");
  // The blank id is checked even though this move would not need it. Page a is really in the daily
  // list, so the message also shows that the form of a request is checked before the page's state.
  EXPECT_EQ(move("a", "archived", "daily", 1000, "").error(), "无效页面操作");
  EXPECT_EQ(move("a", "archived", "daily", 1000, std::string(65, 'x')).error(), "无效页面操作");
  // This request is well formed, so now the wrong starting state is what gets reported.
  EXPECT_EQ(move("a", "archived", "deleted").error(), "页面已改变，请刷新后重试");
  ASSERT_TRUE(move("a", "daily", "archived", 100).has_value());
  EXPECT_EQ(scalar("SELECT archived_at FROM pages WHERE page_id = 'a'"), 100);
  ASSERT_TRUE(move("a", "archived", "deleted", 200).has_value());
  EXPECT_EQ(scalar("SELECT deleted_at FROM pages WHERE page_id = 'a'"), 200);
  auto restored = move("a", "deleted", "restore", 300);
  // Restoring returns the page to the list it was deleted from. It keeps its first archive time of
  // 100 and does not take 300.
  EXPECT_EQ(restored->page->state, "archived");
  EXPECT_EQ(scalar("SELECT archived_at FROM pages WHERE page_id = 'a'"), 100);
  EXPECT_EQ(scalar("SELECT deleted_at IS NULL AND deleted_from IS NULL FROM pages "
                   "WHERE page_id = 'a'"),
            1);
  // Back in the daily list at the end; not silent, so it opens.
  auto back = move("a", "archived", "daily", 400);
  EXPECT_EQ(back->open, "a");
  EXPECT_EQ(back->index.settings.current_page, "a");
  // Page b is at 1, so the returning page goes to 2 and does not get its old position 0 back.
  EXPECT_EQ(state("a"), "daily:2");
  ASSERT_TRUE(move("a", "daily", "archived", 500).has_value());
  // Archiving again after a stay in the daily list writes a new time over the old 100.
  EXPECT_EQ(scalar("SELECT archived_at FROM pages WHERE page_id = 'a'"), 500);
  const auto revision = scalar("SELECT revision FROM pages WHERE page_id = 'a'");
  // Calls apply() directly, because move() cannot ask for a silent change.
  auto quiet = apply({.kind = Change::Kind::move,
                      .id = "a",
                      .revision = static_cast<std::uint64_t>(revision),
                      .from = "archived",
                      .to = "daily",
                      .blank = "x"},
                     600, true);
  EXPECT_FALSE(quiet->open);
  // Archiving a made b current, and the silent return leaves it that way.
  EXPECT_EQ(quiet->index.settings.current_page, "b");
}

TEST_F(OrganizationTest, MovingBackAndRestoringCanBeUndone) {
  pages({"a", "b", "c"});
  ASSERT_TRUE(move("c", "daily", "archived", 100).has_value());
  ASSERT_TRUE(move("c", "archived", "deleted", 200).has_value());
  auto restored = move("c", "deleted", "restore", 300);
  ASSERT_TRUE(restored->undo.has_value());
  ASSERT_TRUE(undo(*restored->undo, 400).has_value());
  // Undo puts back the original times and origin of the deletion. Running it at 400 must not make
  // the page look newly deleted.
  EXPECT_EQ(scalar("SELECT state = 'deleted' AND deleted_at = 200 AND deleted_from = 'archived' "
                   "AND archived_at = 100 FROM pages WHERE page_id = 'c'"),
            1);

  ASSERT_TRUE(move("b", "daily", "archived", 500).has_value());
  auto reopened = move("b", "archived", "daily", 600);
  EXPECT_EQ(reopened->index.settings.current_page, "b");
  ASSERT_TRUE(reopened->undo.has_value());
  auto again = undo(*reopened->undo, 700);
  ASSERT_TRUE(again.has_value()) << again.error();
  // Reopening b had made it current, so undoing that also returns to a, the page that was current
  // before.
  EXPECT_EQ(again->index.settings.current_page, "a");
  EXPECT_EQ(scalar("SELECT state = 'archived' AND archived_at = 500 FROM pages "
                   "WHERE page_id = 'b'"),
            1);

  // Undoing would empty the daily list once every other page has left it.
  auto last = move("b", "archived", "daily", 800);
  ASSERT_TRUE(move("a", "daily", "deleted", 900).has_value());
  // Only b is left in the daily list. Undo refuses here, whereas a move that empties the list
  // brings in a blank page.
  EXPECT_EQ(undo(*last->undo, 1000).error(), "页面已再次改变，无法撤销此操作");
  EXPECT_EQ(state("b"), "daily:1");
}

TEST_F(OrganizationTest, ReorderNeedsTheWholeListOnce) {
  pages({"a", "b", "c"});
  const std::string before = state("a") + state("b") + state("c");
  // The lists leave out b, replace b with a second a, and name b twice. The middle one has the
  // right length, so counting the ids is not enough.
  for (const auto& ids :
       {std::vector<std::string>{"c", "a"}, {"c", "a", "a"}, {"c", "a", "b", "b"}}) {
    EXPECT_EQ(apply({.kind = Change::Kind::reorder, .ids = ids}).error(),
              "页面列表已改变，请重试排序");
  }
  EXPECT_EQ(state("a") + state("b") + state("c"), before);
  auto done = apply({.kind = Change::Kind::reorder, .ids = {"c", "a", "b"}});
  ASSERT_TRUE(done.has_value());
  // A new order alters no page, so none is reported as changed.
  EXPECT_TRUE(done->changed_ids.empty());
  EXPECT_EQ(done->index.pages[0].page_id, "c");
}

TEST_F(OrganizationTest, AtMostSixtyFourUndoRecords) {
  // This page stays in the daily list throughout, so no move in the loop needs a blank page.
  pages({"keep"});
  std::vector<std::string> tokens;
  // One move more than the 64 records that are kept. All of them happen at time 1000, so a missing
  // record was pushed out and did not expire.
  for (int i = 0; i < 65; ++i) {
    const std::string id = "p" + std::to_string(i);
    ASSERT_TRUE(save(page_of(id, 1, "")).has_value());
    tokens.push_back(*move(id, "daily", "archived")->undo);
  }
  // This is text order and not number order: after equal beginnings, -10 comes before -2. The
  // first token in this order must be the one dropped, and the last must still work.
  std::sort(tokens.begin(), tokens.end());
  EXPECT_EQ(undo(tokens.front()).error(), "撤销已过期");
  EXPECT_TRUE(undo(tokens.back()).has_value());
}

TEST(Change, ReadsTaggedAndWritesInOrder) {
  auto change = json::parse_as<Change>(
      R"({"kind":"move","id":"a","revision":3,"from":"daily","to":"archived","blank":"b"})");
  ASSERT_TRUE(change.has_value()) << change.error();
  // Comparing the text fixes the order of the keys, which a comparison of parsed values would not
  // notice.
  EXPECT_EQ(json::to_text(*change),
            R"({"kind":"move","id":"a","revision":3,"from":"daily","to":"archived","blank":"b"})");
  // Reading is strict: an unknown key, a missing list of ids and an unknown kind each fail, and
  // nothing is ignored or filled in.
  EXPECT_FALSE(json::parse_as<Change>(R"({"kind":"undo","token":"t","x":1})"));
  EXPECT_FALSE(json::parse_as<Change>(R"({"kind":"reorder"})"));
  EXPECT_FALSE(json::parse_as<Change>(R"({"kind":"shuffle"})"));
}

}  // namespace
}  // namespace pellora::storage::testing
