/*
 * Checks the read side of the store, meaning page search with unsaved edits laid over it, links
 * between notes, and the paged lists per state. The one writing operation under test is the
 * creation of a link together with its target page. add() saves pages through the store and then
 * sets their state by plain SQL, so the tests do not depend on the move rules. An Overlay stands
 * for a page as it is being edited, and many tests compare the same query with and without one.
 */
#include "fixture.h"
#include "storage/agent_query.h"
#include "storage/listing.h"
#include "storage/note_links.h"

namespace pellora::storage::testing {
namespace {

using agent_query::Overlay;

class QueriesTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(open().ready());
  }

  void add(const std::string& id, const std::string& title, const std::string& text,
           const std::string& state = "daily") {
    ASSERT_TRUE(save(page_of(id, 1, title, {text})).has_value());
    // Writes the state directly, so the revision stays at 1 and no archive or deletion time is
    // set. A deleted page gets daily as its origin.
    if (state != "daily")
      exec("UPDATE pages SET state = '" + state + "', deleted_from = " +
           (state == "deleted" ? "'daily'" : "NULL") + " WHERE page_id = '" + id + "'");
  }

  // Returns each hit as id@revision. The revision tells whether the stored page or its overlay was
  // used.
  std::vector<std::string> agent(const std::string& query, const std::string& scope,
                                 const std::vector<Overlay>& live = {}) {
    auto r = with([&](Repository& repo) {
      return agent_query::query_pages(repo, query, scope, 0, 100, live, std::nullopt);
    });
    EXPECT_TRUE(r.has_value()) << r.error();
    std::vector<std::string> out;
    for (const auto& e : r.value_or(agent_query::Listing{}).items)
      out.push_back(e.page_id + "@" + std::to_string(e.revision));
    return out;
  }
};

using Ids = std::vector<std::string>;

TEST_F(QueriesTest, AgentQueryMergesOverlays) {
  add("a", "Alpha", "stored text");
  add("b", "Beta", "");
  add("arch", "Archived alpha", "", "archived");
  add("del", "Deleted alpha", "", "deleted");
  // A retired id has no page but may not come back, not even through an overlay.
  exec("INSERT INTO retired_pages VALUES('gone')");
  // In turn, the overlays cover a daily page, a page not stored yet, an archived page and a
  // retired id. The first two count and the last two are ignored.
  const std::vector<Overlay> live = {
      {"b", "Gamma draft", "unsaved", 4, {}},
      {"new", "Alpha new", "", 1, {}},
      {"arch", "ignored", "", 9, {}},
      {"gone", "alpha", "", 1, {}},
  };
  // Daily pages come before archived ones, and an unsaved page counts as daily. The scope "all"
  // leaves out the deleted page.
  EXPECT_EQ(agent("", "all", live), (Ids{"a@1", "b@4", "new@1", "arch@1"}));
  EXPECT_EQ(agent("", "daily", live), (Ids{"a@1", "b@4", "new@1"}));
  EXPECT_EQ(agent("", "archived", live), (Ids{"arch@1"}));
  EXPECT_EQ(agent("alpha", "deleted", live), (Ids{"del@1"}));
  // The unsaved title counts, the stored one no longer does.
  EXPECT_EQ(agent("gamma", "all", live), (Ids{"b@4"}));
  // Beta is only the stored title of b, which the overlay hides.
  EXPECT_EQ(agent("beta", "all", live), (Ids{}));
  // Of two overlays for one page, the last counts.
  EXPECT_EQ(agent("second", "daily", {{"b", "first", "", 2, {}}, {"b", "second", "", 3, {}}}),
            (Ids{"b@3"}));
  // Text with U+0000 is read whole from the overlay.
  EXPECT_EQ(agent("tail", "daily", {{"b", "", std::string("x\0tail", 6), 5, {}}}), (Ids{"b@5"}));
}

TEST_F(QueriesTest, AgentFileNamesFollowTheOverlayList) {
  add("a", "", "");
  const std::string ref(64, 'c');
  exec("INSERT INTO file_refs VALUES('" + ref + "', '/p/Plan.PDF', 'k', 'Plan.PDF')");
  exec("INSERT INTO page_file_refs VALUES('a', '" + ref + "')");
  // File names are part of the searched text, and upper and lower case do not matter.
  EXPECT_EQ(agent("plan.pdf", "daily"), (Ids{"a@1"}));
  // The overlay's list replaces the stored one. The reference is still in page_file_refs, but an
  // empty list means the edited page no longer has the file.
  EXPECT_EQ(agent("plan.pdf", "daily", {{"a", "", "", 2, {}}}), (Ids{}));
  EXPECT_EQ(agent("plan.pdf", "daily", {{"a", "", "", 2, {ref}}}), (Ids{"a@2"}));
}

TEST_F(QueriesTest, AgentLimitsAndPaging) {
  for (int i = 0; i < 3; ++i)
    add("p" + std::to_string(i), "", std::string(200, 'x'));
  auto run = [&](std::string scope, std::uint32_t offset, std::uint32_t limit) {
    return with([&](Repository& repo) {
      return agent_query::query_pages(repo, "", scope, offset, limit, {}, std::nullopt);
    });
  };
  // Scope names must match exactly, the limit runs from 1 to 100, and the offset goes up to
  // 1000000. Each case breaks one of these rules.
  for (auto [scope, offset, limit] :
       {std::tuple{"Daily", 0u, 1u}, {"all", 0u, 0u}, {"all", 0u, 101u}, {"all", 1'000'001u, 1u}})
    EXPECT_EQ(run(scope, offset, limit).error(), "Invalid query or pagination");
  auto first = run("all", 0, 2);
  EXPECT_TRUE(first->more);
  EXPECT_EQ(first->next_offset, 2u);
  // The text has 200 characters and the summary stops at 160.
  EXPECT_EQ(first->items[0].summary, std::string(160, 'x'));
  auto rest = run("all", 2, 2);
  EXPECT_FALSE(rest->more);
  // With three pages, offset 2 returns the last one, and no next offset is given.
  EXPECT_FALSE(rest->next_offset);
  // An offset far past the end is valid and not an error.
  EXPECT_TRUE(run("all", 1'000'000, 100).has_value());
}

TEST_F(QueriesTest, AgentDocumentByCollection) {
  add("a", "", "");
  add("d", "", "", "deleted");
  auto doc = [&](std::string id, bool deleted) {
    return with([&](Repository& repo) { return agent_query::agent_document(repo, id, deleted); });
  };
  // The flag chooses the collection. A page in the other one gives an empty value and not an
  // error, just as a missing page does below.
  EXPECT_FALSE(doc("a", true).value());
  EXPECT_EQ(doc("a", false).value()->state, "daily");
  auto gone = doc("d", true).value();
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->from, "daily");
  EXPECT_FALSE(doc("missing", false).value());
}

// Builds a new version of src whose document holds one link. The ids are pasted into the JSON
// unescaped, so they must not contain quotes or backslashes.
Page linking(std::uint64_t revision, const std::string& target, const std::string& block) {
  return Page{"src", 1, revision, "S",
              parse(R"({"type":"doc","content":[{"type":"noteLink","attrs":{"targetPageId":")" +
                    target + R"(","blockId":")" + block + R"("}}]})")};
}

TEST_F(QueriesTest, LinkCreateIsAtomicAndRepeatable) {
  add("src", "S", "");
  auto create = [&](const Page& p, std::string target, std::string block, std::uint64_t base) {
    auto r =
        with([&](Repository& repo) { return note_links::create(repo, p, target, block, base); });
    return r ? std::string("ok") : r.error();
  };
  auto confirm = [&](const Page& p, std::string target) {
    return with([&](Repository& repo) { return note_links::confirm_link(repo, p, target, "b1"); })
        .value();
  };
  // One id is a character too long, one is empty and one contains an underscore. The document
  // links to the same id each time, so only the id itself can be the fault.
  for (const std::string& bad : {std::string(65, 't'), std::string(), std::string("a_b")})
    EXPECT_EQ(create(linking(2, bad, "b1"), bad, "b1", 1), "无效便笺链接");
  // A note may not link to itself.
  EXPECT_EQ(create(linking(2, "src", "b1"), "src", "b1", 1), "无效便笺链接");
  // The document holds block b1, so a request that names b2 does not match it.
  EXPECT_EQ(create(linking(2, "t", "b1"), "t", "b2", 1), "无效便笺链接");
  // None of the refused calls may have left part of a link behind.
  EXPECT_FALSE(confirm(linking(2, "t", "b1"), "t"));
  EXPECT_EQ(create(linking(2, "t", "b1"), "t", "b1", 1), "ok");
  EXPECT_TRUE(confirm(linking(2, "t", "b1"), "t"));
  // By now src is stored at revision 2, so the base of 1 is out of date. The identical request
  // still succeeds, which lets a caller repeat it after losing the answer.
  EXPECT_EQ(create(linking(2, "t", "b1"), "t", "b1", 1), "ok");
  // These are src and t. The repeated call made no second target.
  EXPECT_EQ(scalar("SELECT count(*) FROM pages"), 2);
  exec("UPDATE pages SET state = 'deleted' WHERE page_id = 't'");
  // Deleting the target later does not change the fact that the link was saved.
  EXPECT_TRUE(confirm(linking(2, "t", "b1"), "t"));
  // The revision is the same but the title differs, so confirming compares the content as well.
  Page retitled = linking(2, "t", "b1");
  retitled.title = "other";
  EXPECT_FALSE(confirm(retitled, "t"));
  ASSERT_TRUE(save(linking(3, "t", "b1")).has_value());
  // Once revision 3 is stored, revision 2 is no longer the saved page and cannot be confirmed.
  EXPECT_FALSE(confirm(linking(2, "t", "b1"), "t"));
}

TEST_F(QueriesTest, LinkMetadataAndPicker) {
  add("a", "A", "");
  add("d", "D", "", "deleted");
  add("arch", "Find me", "", "archived");
  add("src", "Find me too", "");
  auto meta =
      with([](Repository& repo) {
        // The repeated id gives one entry, while the unknown id and the one with a null byte give
        // none. Deleted pages are included, with their state.
        return note_links::metadata(repo, {"a", "d", "a", "missing", std::string("a\0x", 3)});
      }).value();
  std::vector<std::string> seen;
  for (const auto& m : meta)
    seen.push_back(m.page_id + ":" + m.state);
  // The order of the entries is not part of what is checked.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (Ids{"a:daily", "d:deleted"}));
  auto pick = [&](bool archived, std::vector<Overlay> live = {}) {
    Ids out;
    auto r = with([&](Repository& repo) {
      return note_links::query(repo, "src", "find", archived, 0, live);
    });
    for (const auto& e : r.value().items)
      out.push_back(e.page_id + ":" + e.summary);
    return out;
  };
  // The title of src matches, but a page is not offered as a target for its own link. The archived
  // match needs the flag.
  EXPECT_EQ(pick(false), (Ids{}));
  EXPECT_EQ(pick(true), (Ids{"arch:"}));
  // The match starts after 40 characters. The summary keeps 28 of them and puts an ellipsis in
  // place of the first 12.
  EXPECT_EQ(pick(false, {{"fresh", "", std::string(40, 'y') + "find", 1, {}}}),
            (Ids{"fresh:…" + std::string(28, 'y') + "find"}));
}

TEST_F(QueriesTest, OrganizationListing) {
  // One page more than fits in a list of 50. Each has its own deletion time, so the order is
  // certain.
  for (int i = 0; i < 51; ++i) {
    add("p" + std::to_string(i), "T", "Hello World", "deleted");
    exec("UPDATE pages SET deleted_at = " + std::to_string(i) + " WHERE page_id = 'p" +
         std::to_string(i) + "'");
  }
  auto list = [&](std::string state, std::string query, std::uint32_t offset) {
    return with([&](Repository& repo) { return organization::list(repo, state, query, offset); });
  };
  auto first = list("deleted", "", 0);
  ASSERT_TRUE(first.has_value()) << first.error();
  EXPECT_EQ(first->items.size(), 50u);
  EXPECT_TRUE(first->more);
  // The latest deletion comes first, so p50 leads and p0, with time 0, is left for the second
  // request.
  EXPECT_EQ(first->items[0].page_id, "p50");
  EXPECT_EQ(first->items[0].date, 50);
  EXPECT_EQ(first->items[0].from, "daily");
  auto last = list("deleted", "", 50);
  EXPECT_EQ(last->items[0].page_id, "p0");
  EXPECT_FALSE(last->more);
  EXPECT_EQ(list("deleted", "HELLO", 0)->items.size(), 50u);
  // Title and text are joined by a newline, so "Thello" does not match but "T\nhello" does.
  EXPECT_EQ(list("deleted", "Thello", 0)->items.size(), 0u);
  EXPECT_EQ(list("deleted", "T\nhello", 0)->items.size(), 50u);
  EXPECT_EQ(list("Deleted", "", 0).error(), "无效列表请求");
  EXPECT_EQ(list("daily", "", 1'000'001).error(), "无效列表请求");
  EXPECT_TRUE(list("daily", "", 1'000'000).has_value());
  std::string chinese;
  // Each of these characters takes three bytes in UTF-8, 1536 in all. The query is accepted, so
  // the limit of 512 counts characters and not bytes.
  for (int i = 0; i < 512; ++i)
    chinese += "字";
  EXPECT_TRUE(list("daily", chinese, 0).has_value());
  // One character over the limit gets a message of its own, different from the one for an invalid
  // request.
  EXPECT_EQ(list("daily", std::string(513, 'a'), 0).error(),
            "搜索词过长，请精简至 512 个字符以内。");
}

}  // namespace
}  // namespace pellora::storage::testing
