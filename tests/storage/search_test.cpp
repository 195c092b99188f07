/*
 * These tests check the note search: which pages match, how they are ranked and cut into result
 * pages, and which excerpt is shown. Pages are saved in the normal way and then given a fixed
 * modification time by SQL, which makes the order predictable. Most tests ask through ids or find;
 * where a refusal is expected, the search is called directly to get at the message. The snippet
 * function is tested alone, and the SQL function unicode_contains is compared with the slower pair
 * it stands for.
 */
#include "storage/search.h"
#include "fixture.h"
#include "storage/text.h"

namespace pellora::storage::testing {
namespace {

class SearchTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(open().ready());
  }

  void add(const std::string& id, const std::string& title, const std::string& text,
           std::int64_t modified = 0) {
    ASSERT_TRUE(save(page_of(id, 1, title, {text})).has_value()) << id;
    // Set after the save, because the save stamps the page with the current time and the ranking
    // tests need exact values.
    exec("UPDATE pages SET modified_at = " + std::to_string(modified) + " WHERE page_id = '" + id +
         "'");
  }

  void attach(const std::string& page, const std::string& name) {
    // The counter makes each reference distinct, and the id keeps 64 characters as long as the
    // counter has one digit. It starts at 0 in each test, since GoogleTest builds a new fixture
    // object for each.
    const std::string ref = std::string(63, 'f') + std::to_string(files_++);
    exec("INSERT INTO file_refs VALUES('" + ref + "', '/x/" + name + "', '" + ref + "', '" + name +
         "')");
    exec("INSERT INTO page_file_refs VALUES('" + page + "', '" + ref + "')");
  }

  search::Results find(const std::string& query, bool archived = false, std::uint32_t offset = 0) {
    auto r =
        with([&](Repository& repo) { return search::note_search(repo, query, archived, offset); });
    EXPECT_TRUE(r.has_value()) << r.error();
    // After a failure the test goes on with an empty result, which no comparison that expects hits
    // will accept.
    return r.value_or(search::Results{});
  }

  std::vector<std::string> ids(const std::string& query, bool archived = false) {
    std::vector<std::string> out;
    for (const auto& hit : find(query, archived).items)
      out.push_back(hit.page_id);
    return out;
  }

  int files_ = 0;
};

TEST_F(SearchTest, TermsMatchAnyCaseAnywhere) {
  add("a", "Notebook", "", 1);
  add("b", "", "他说 ärger 很大", 2);
  add("c", "", "plain", 3);
  attach("c", "Report-ΣΟΦΙΑ.pdf");
  // The percent sign and the quotes have to be taken literally. If the sign acted as a LIKE
  // wildcard, "50%" would also find "500 off" in page e.
  add("d", "", "50% off, it's \"quoted\"", 4);
  add("e", "", "500 off", 5);
  EXPECT_EQ(ids("note"), (std::vector<std::string>{"a"}));
  EXPECT_EQ(ids("ÄRGER 他说"), (std::vector<std::string>{"b"}));
  EXPECT_EQ(ids("σοφια"), (std::vector<std::string>{"c"}));
  EXPECT_EQ(ids("50%"), (std::vector<std::string>{"d"}));
  EXPECT_EQ(ids("it's \"quoted\""), (std::vector<std::string>{"d"}));
  // All terms must match: "plain" alone would find page c. In the next query one term is found in
  // the text of c and the other in the name of its file.
  EXPECT_EQ(ids("plain nowhere"), (std::vector<std::string>{}));
  // Terms may match in different places.
  EXPECT_EQ(ids("plain report"), (std::vector<std::string>{"c"}));
}

TEST_F(SearchTest, RankingCollectionsAndBlankQueries) {
  add("old-title", "Apple", "", 1);
  add("new-text", "", "apple pie", 9);
  add("arch", "", "apple", 9);
  exec("UPDATE pages SET state = 'archived' WHERE page_id = 'arch'");
  add("gone", "apple", "", 20);
  exec("UPDATE pages SET state = 'deleted' WHERE page_id = 'gone'");
  // The title match comes first although it is older, 1 against 9. The archived page is left out
  // unless asked for, and the deleted one does not appear in either list.
  EXPECT_EQ(ids("apple"), (std::vector<std::string>{"old-title", "new-text"}));
  EXPECT_EQ(ids("apple", true), (std::vector<std::string>{"old-title", "new-text", "arch"}));
  // No terms: most recent first, daily before archived at equal times.
  EXPECT_EQ(ids("  ", true), (std::vector<std::string>{"new-text", "arch", "old-title"}));
  for (int i = 0; i < 12; ++i)
    add("n" + std::to_string(i), "", std::string(151, 'x'), 100 + i);
  auto recent = find("");
  // Fourteen daily pages exist by now, but a blank query lists twelve. It also reports no more, so
  // there is no next page to ask for.
  EXPECT_EQ(recent.items.size(), 12u);
  EXPECT_FALSE(recent.more);
  // The newest text has 151 characters; the summary keeps 150 and adds the ellipsis.
  EXPECT_EQ(recent.items[0].summary, std::string(150, 'x') + "…");
}

TEST_F(SearchTest, PagesOfFifty) {
  // The times rise with the ids, so p150 is the first hit and p100, the oldest, is the only one
  // left at offset 50.
  for (int i = 0; i < 51; ++i)
    add("p" + std::to_string(100 + i), "", "hit", i);
  auto first = find("hit");
  EXPECT_EQ(first.items.size(), 50u);
  EXPECT_TRUE(first.more);
  auto rest = find("hit", false, 50);
  ASSERT_EQ(rest.items.size(), 1u);
  EXPECT_EQ(rest.items[0].page_id, "p100");
  EXPECT_FALSE(rest.more);
  exec("DELETE FROM pages WHERE page_id = 'p100'");
  // Exactly fifty hits remain. A full result page alone must not claim that there is more.
  EXPECT_FALSE(find("hit").more);
}

TEST_F(SearchTest, QueryLimits) {
  auto message = [&](const std::string& query, std::uint32_t offset) {
    auto r =
        with([&](Repository& repo) { return search::note_search(repo, query, false, offset); });
    return r ? std::string("ok") : r.error();
  };
  // Both limits include their end: 512 characters and an offset of 1,000,000 pass, and one more of
  // either is refused.
  EXPECT_EQ(message(std::string(512, 'a'), 1'000'000), "ok");
  EXPECT_EQ(message(std::string(513, 'a'), 0), "搜索内容过长");
  EXPECT_EQ(message("a", 1'000'001), "搜索内容过长");
  std::string terms;
  // The terms are all the same, so the 33rd is refused only because repeats count too.
  for (int i = 0; i < 32; ++i)
    terms += "t ";
  EXPECT_EQ(message(terms, 0), "ok");
  EXPECT_EQ(message(terms + "t", 0), "搜索关键词过多");
}

TEST_F(SearchTest, ExcerptSources) {
  add("file", "", "nothing here");
  attach("file", "budget.xlsx");
  add("title", "Budget plan", "other words");
  auto hits = find("budget");
  ASSERT_EQ(hits.items.size(), 2u);
  // The title match ranks first and supplies its own excerpt, as the text of that page does not
  // contain the term. For the other page the excerpt is the file name.
  EXPECT_EQ(hits.items[0].summary, "Budget plan");
  EXPECT_EQ(hits.items[1].summary, "budget.xlsx");
}

TEST(Snippet, CutsAroundTheFirstMatch) {
  const std::string ten(10, 'a');
  EXPECT_EQ(search::snippet(ten + "match", {"match"}), ten + "match");
  const std::string hundred(100, 'a');
  // The match starts at character 100 and the excerpt 28 before it, at 72. 28 + 5 + 117 gives 150
  // characters, with an ellipsis on each side that is cut.
  const std::string long_text = hundred + "match" + std::string(200, 'b');
  EXPECT_EQ(search::snippet(long_text, {"match"}),
            "…" + std::string(28, 'a') + "match" + std::string(117, 'b') + "…");
  // İ lower-cases to two characters; the excerpt still starts at the right source character.
  std::string dotted;
  // In lower case the match lies at 80, in the source at 40. The excerpt must start at 40 - 28 =
  // 12; counting from 80 would give 52, beyond the 43 characters of the source.
  for (int i = 0; i < 40; ++i)
    dotted += "İ";
  const std::string expect = "…" + [] {
    std::string s;
    for (int i = 0; i < 28; ++i)
      s += "İ";
    return s;
  }() + "Zed";
  EXPECT_EQ(search::snippet(dotted + "Zed", {"zed"}), expect);
  EXPECT_EQ(search::snippet("", {"x"}), "");
}

// The one-pass test answers what instr(unicode_lower(x), term) answers.
TEST_F(SearchTest, ContainsAgreesWithLowerAndInstr) {
  const std::vector<std::string> texts = {"Hello World",
                                          "ΟΔΟΣ Σ",
                                          "İstanbul",
                                          "STRASSE ẞ",
                                          "ＦＵＬＬ ｗｉｄｔｈ",
                                          "中文 MiXed 文本",
                                          std::string("nul\0ABC", 7),
                                          "Ǆemal",
                                          "ﬁne"};
  // The terms are already in lower case because instr compares them as they are. The sigmas test a
  // rule that depends on position: at the end of a word the capital becomes ς, standing alone it
  // becomes σ.
  const std::vector<std::string> terms = {"world", "οδος", "ος σ", "i̇", "ß", "ｆｕｌｌ",
                                          "mixed", "abc",  "ǆ",    "ﬁ", "x"};
  for (const auto& t : texts) {
    for (const auto& term : terms) {
      auto both = with([&](Repository& repo) -> Result<std::string> {
        auto s =
            repo.db.prepare("SELECT instr(unicode_lower(?1), ?2) > 0, unicode_contains(?1, ?2)");
        if (!s)
          return fail(s.error());
        s->bind(1, t).bind(2, term);
        PL_TRY(s->step());
        // The two answers become two digits, such as 11 or 00, and the test only asks that they
        // are equal.
        return std::to_string(s->integer(0)) + std::to_string(s->integer(1));
      });
      ASSERT_TRUE(both.has_value()) << both.error();
      EXPECT_TRUE((*both)[0] == (*both)[1]) << t << " / " << term;
    }
  }
}

TEST_F(SearchTest, OpeningAHitChecksCollectionAndRevision) {
  add("a", "t", "x");
  exec("UPDATE pages SET state = 'archived'");
  // Opens page a as if from a hit that recorded this collection and revision.
  auto target = [&](std::string state, std::uint64_t revision) {
    auto r = with(
        [&](Repository& repo) { return search::note_search_target(repo, "a", state, revision); });
    return r ? std::string("ok") : r.error();
  };
  EXPECT_EQ(target("archived", 1), "ok");
  // Deleted is not a collection that a hit can come from, so the target itself is invalid,
  // whatever state the page has.
  EXPECT_EQ(target("deleted", 1), "无效搜索目标");
  EXPECT_EQ(target("archived", 2), "页面已改变，请从更新后的结果重新打开");
  exec("UPDATE pages SET state = 'daily'");
  // The revision still fits, but the page has moved to the daily notes since the hit was made.
  EXPECT_EQ(target("archived", 1), "页面归属已改变，请刷新列表");
}

}  // namespace
}  // namespace pellora::storage::testing
