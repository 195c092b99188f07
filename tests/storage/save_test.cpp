/*
 * These tests drive the save path of the store: revision rules, positions, references, linked
 * saves, settings and durability. Most go through save or with, change rows by SQL to reach a
 * state that saves alone would not give, and then compare error texts or stored values. Refusals
 * are checked twice, by their message and by the state they leave behind. The last test forks a
 * writer process and kills it, so it closes the fixture's store first and opens it again once the
 * child is gone.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>

#include "base/sha256.h"
#include "fixture.h"

namespace pellora::storage::testing {
namespace {

class SaveTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(open().ready());
  }

  // The asset id goes into the document as given, so a test can also name an image that was never
  // registered.
  static Page with_image(std::string id, std::uint64_t revision, const std::string& asset) {
    return Page{std::move(id), 1, revision, "",
                parse(R"({"type":"doc","content":[{"type":"image","attrs":{"assetId":")" + asset +
                      R"("}}]})")};
  }

  // Everything a refused save must leave alone.
  std::string snapshot() {
    auto text = with([](Repository& repo) -> Result<std::string> {
      // Joins the page rows into one string and adds the two reference counts, so a single
      // comparison notices a changed column, a new page or a stray reference. As modified_at is
      // included, a refused save may not even touch the time.
      auto s = repo.db.prepare(
          "SELECT group_concat(page_id || revision || title || document_json || position || "
          "state || search_text || modified_at, ';') || '/' || "
          "(SELECT count(*) FROM page_asset_refs) || (SELECT count(*) FROM page_file_refs) "
          "FROM pages");
      if (!s)
        return fail(s.error());
      PL_TRY(s->step());
      return s->text(0);
    });
    return text.value_or("?");
  }
};

TEST_F(SaveTest, RevisionRules) {
  ASSERT_TRUE(save(page_of("a", 1, "one")).has_value());
  // The clock will not give 5, so a kept modification time can be told from a fresh one.
  exec("UPDATE pages SET modified_at = 5");
  // An identical repeat is accepted and answers the same receipt.
  EXPECT_EQ(save(page_of("a", 1, "one")).value(), (Receipt{"r", "a", 1}));
  // The same revision with other content is a conflict, unlike the identical repeat above.
  EXPECT_EQ(save(page_of("a", 1, "changed")).error(), "页面版本冲突；请保留当前内容并重新打开检查");
  // A new revision with the same content keeps the modification time.
  EXPECT_TRUE(save(page_of("a", 2, "one")).has_value());
  EXPECT_EQ(scalar("SELECT modified_at FROM pages"), 5);
  // Revisions may skip: 7 follows 2. As the content changed too, the modification time leaves 5.
  EXPECT_TRUE(save(page_of("a", 7, "jump")).has_value());
  EXPECT_GT(scalar("SELECT modified_at FROM pages"), 5);
  // Revision 6 was never stored, yet it is refused because it is below the stored 7.
  EXPECT_EQ(save(page_of("a", 6, "older")).error(), "页面版本冲突；请保留当前内容并重新打开检查");
  EXPECT_EQ(scalar("SELECT revision FROM pages"), 7);
}

TEST_F(SaveTest, NewPagesGoAfterEveryStoredPage) {
  ASSERT_TRUE(save(page_of("a", 1, "")).has_value());
  ASSERT_TRUE(save(page_of("b", 1, "")).has_value());
  // The archived page now holds the highest position, 9. The next new page gets 10, so positions
  // are counted over archived pages as well as daily ones.
  exec("UPDATE pages SET state = 'archived', position = 9 WHERE page_id = 'b'");
  ASSERT_TRUE(save(page_of("c", 1, "")).has_value());
  EXPECT_EQ(scalar("SELECT position FROM pages WHERE page_id = 'c'"), 10);
  // Revision 2 would be a valid successor of 1, so it is the archived state that refuses this
  // save.
  EXPECT_EQ(save(page_of("b", 2, "late")).error(), "页面已移出日常便笺，旧保存已拒绝");
  // A retired id has no row in pages, yet it is answered with the same message as a page that left
  // the daily notes.
  exec("INSERT INTO retired_pages VALUES('gone')");
  EXPECT_EQ(save(page_of("gone", 1, "")).error(), "页面已移出日常便笺，旧保存已拒绝");
}

TEST_F(SaveTest, RefusedSavesChangeNothing) {
  // Starting at revision 3 leaves room for a valid successor, 4, and for an older one, 2.
  ASSERT_TRUE(save(page_of("a", 3, "kept", {"text"})).has_value());
  const std::string before = snapshot();
  const std::string upper_ref(64, 'A');
  struct Case {
    Page page;
    std::string request;
    std::string message;
  };
  // Each case breaks one rule. The file and image ids are well formed but not registered, so those
  // two refusals come from looking in the store and not from the shape of the document.
  const Case cases[] = {
      {page_of("a", 4, "x"), "", "无效保存请求"},
      {page_of("a", 4, "x"), std::string(129, 'r'), "无效保存请求"},
      {Page{"a", 1, 4, "", parse(R"({"type":"doc","content":[]})")}, "r", "文档容器不能为空"},
      {Page{"a", 1, 4, "",
            parse(R"({"type":"doc","content":[{"type":"file","attrs":{"refId":")" +
                  std::string(64, 'c') + R"("}}]})")},
       "r", "文件尚未登记，不能保存引用"},
      {with_image("a", 4, std::string(64, 'd')), "r", "图片资产不存在"},
      {page_of("a", 2, "older"), "r", "页面版本冲突；请保留当前内容并重新打开检查"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(save(c.page, c.request).error(), c.message);
    // Comparing after each case, and not once at the end, shows which refusal left something
    // behind.
    EXPECT_EQ(snapshot(), before);
  }
  // A request of 128 characters is accepted and one of 129 is refused above, so the limit includes
  // 128. This also shows that the refusals did not block revision 4.
  EXPECT_TRUE(save(page_of("a", 4, "x"), std::string(128, 'r')).has_value());
}

TEST_F(SaveTest, FullDiskRollsBackTheWholeSave) {
  ASSERT_TRUE(save(page_of("a", 1, "kept")).has_value());
  const std::string before = snapshot();
  const auto pages = scalar("PRAGMA page_count");
  // Leaves room for one more database page. The text of 200,000 bytes needs at least four, even at
  // SQLite's largest page size of 65,536 bytes, so the save runs out of space part way.
  exec("PRAGMA max_page_count = " + std::to_string(pages + 1));
  const std::string big(200'000, 'x');
  auto refused = save(page_of("a", 2, "big", {big}));
  ASSERT_FALSE(refused.has_value());
  // SQLite's own message for this error says that the database or disk is full; the test relies on
  // that word only.
  EXPECT_NE(refused.error().find("full"), std::string::npos) << refused.error();
  // The limit belongs to the open connection, so it has to be raised again before the last save
  // can succeed.
  exec("PRAGMA max_page_count = 1073741823");
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(save(page_of("a", 2, "fits")).has_value());
}

// A picture whose file was damaged after its page was saved leaves that page openable and
// saveable, and is named in the log; no page may take it on afresh.
TEST_F(SaveTest, ADamagedImageStaysOnItsPageButJoinsNoOther) {
  const std::string asset = add_asset("png bytes");
  ASSERT_TRUE(save(with_image("a", 1, asset)).has_value());
  EXPECT_EQ(scalar("SELECT count(*) FROM page_asset_refs WHERE page_id = 'a'"), 1);
  // Reads the page in both ways, with the whole store and alone, and gives the first error met, or
  // ok if both work.
  auto loads = [&] {
    auto loaded = with([](Repository& repo) { return load(repo); });
    auto one = with([](Repository& repo) { return page(repo, "a"); });
    return loaded && one ? std::string("ok") : (loaded ? one.error() : loaded.error());
  };
  const auto file = root_ / "assets" / asset;
  const auto elsewhere = root_ / "elsewhere";
  // The bytes are one short, one too many, the same length with a wrong last byte, missing, and
  // reached through a link. Only the third passes a length check and fails on the checksum, hence
  // its own message. In the last case the bytes are right, so it is the symbolic link itself that
  // is refused.
  const std::pair<std::function<void()>, const char*> damages[] = {
      {[&] { write_file(file, "png byte"); }, "图片资产损坏"},
      {[&] { write_file(file, "png bytes!"); }, "图片资产损坏"},
      {[&] { write_file(file, "png bytez"); }, "图片资产校验失败"},
      {[&] { std::filesystem::remove(file); }, "图片资产损坏"},
      {[&] {
         std::filesystem::remove(file);
         write_file(elsewhere, "png bytes");
         std::filesystem::create_symlink(elsewhere, file);
       },
       "图片资产损坏"},
  };
  std::uint64_t revision = 1;
  for (const auto& [damage, message] : damages) {
    damage();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(loads(), "ok") << message;
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("page a shows the damaged image asset " + asset), std::string::npos) << log;
    // Page a already refers to the asset and may keep it in revisions 2 to 6. Page b would be
    // taking it on, so it gets the message of the damage.
    EXPECT_TRUE(save(with_image("a", ++revision, asset)).has_value()) << message;
    EXPECT_EQ(save(with_image("b", 1, asset)).error(), message);
    // The file is removed before it is written again: in the link case a plain write would follow
    // the link and change the other file. Removing a file that is already missing is no error
    // here.
    std::filesystem::remove(file);
    write_file(file, "png bytes");
  }
  EXPECT_EQ(scalar("SELECT count(*) FROM pages WHERE page_id = 'b'"), 0);
  // A picture whose registration is gone is no damaged file: the page stays refused.
  exec("DELETE FROM page_asset_refs; DELETE FROM assets");
  EXPECT_EQ(loads(), "图片资产不存在");
}

TEST_F(SaveTest, LinkModeCreatesTheTargetInTheSameTransaction) {
  ASSERT_TRUE(save(page_of("src", 1, "s")).has_value());
  // Saves the next revision of src together with a link to target; base is the revision of src
  // that the caller believes is stored.
  auto linked = [&](std::uint64_t revision, std::string target, std::uint64_t base) {
    return with([&](Repository& repo) {
      return save_with_link(repo, "b", page_of("src", revision, "s2"), PageLink{target, base});
    });
  };
  // With base 1, revision 3 is refused while revision 2 is accepted below. A linked save does not
  // allow the jump that a plain save does.
  EXPECT_EQ(linked(3, "t", 1).error(), "来源页版本已改变");
  exec("INSERT INTO retired_pages VALUES('old')");
  EXPECT_EQ(linked(2, "old", 1).error(), "目标已被清理");
  EXPECT_EQ(scalar("SELECT count(*) FROM pages WHERE page_id = 'old'"), 0);
  // A link from the page to itself tries to create an id that exists. The position 0 means that
  // the message starts with SQLite's UNIQUE.
  EXPECT_EQ(linked(2, "src", 1).error().find("UNIQUE"), 0u);
  // The revision is still 1, so the failed target took the save of the source back with it.
  EXPECT_EQ(scalar("SELECT revision FROM pages WHERE page_id = 'src'"), 1);
  ASSERT_TRUE(linked(2, "t", 1).has_value());
  auto target = with([](Repository& repo) { return page(repo, "t"); });
  ASSERT_TRUE(target.has_value()) << target.error();
  // The new target starts with one empty paragraph. The expected text has its keys in sorted
  // order, as json::write puts them.
  EXPECT_EQ(json::write(target->document), R"({"content":[{"type":"paragraph"}],"type":"doc"})");
  EXPECT_EQ(scalar("SELECT position FROM pages WHERE page_id = 't'"), 1);
}

TEST_F(SaveTest, IndexCorrectsTheCurrentPageOnly) {
  Settings settings;
  // No page of this name is stored, so the index has to replace it in its answer: with nothing
  // while there are no pages, then with the first page.
  settings.current_page = "archived-one";
  ASSERT_TRUE(with([&](Repository& repo) { return save_settings(repo, settings); }));
  auto empty = with([](Repository& repo) { return index(repo); });
  EXPECT_EQ(empty->settings.current_page, "");
  ASSERT_TRUE(save(page_of("first", 1, "T", {std::string(200, 'z')})).has_value());
  auto listed = with([](Repository& repo) { return index(repo); });
  ASSERT_EQ(listed->pages.size(), 1u);
  EXPECT_EQ(listed->pages[0].summary, std::string(160, 'z'));
  EXPECT_EQ(listed->settings.current_page, "first");
  auto stored = with([](Repository& repo) { return preferences(repo); });
  // The stored setting still has the old name. The correction lives in the answer of index and is
  // not written back.
  EXPECT_EQ(stored->settings.current_page, "archived-one");
}

TEST_F(SaveTest, PreferencesFallBackWithAWarning) {
  exec(R"(INSERT INTO settings VALUES(1, '{"theme":"dark","currentPage":"x"}'))");
  auto partial = with([](Repository& repo) { return preferences(repo); });
  // Missing fields take their defaults without a warning; the theme that was given is kept.
  EXPECT_EQ(partial->settings.theme, Theme::dark);
  EXPECT_EQ(partial->settings.window, WindowMemory{});
  EXPECT_FALSE(partial->warning);
  exec(R"(UPDATE settings SET json = '{"window":{"width":300}}')");
  auto invalid = with([](Repository& repo) { return preferences(repo); });
  // A window that cannot be accepted gives default settings and a warning, not an error, so the
  // caller can go on.
  EXPECT_EQ(invalid->settings, Settings{});
  EXPECT_EQ(invalid->warning, "窗口偏好无法读取，暂用默认位置；便笺内容保留");
  // A repeated key makes the settings unreadable; neither of the two values is silently chosen.
  exec(R"(UPDATE settings SET json = '{"theme":"dark","theme":"light"}')");
  EXPECT_TRUE(with([](Repository& repo) { return preferences(repo); })->warning);
  Settings bad;
  // Reading is lenient but writing is strict: a height of 5000 is refused with an error.
  bad.window.height = 5000;
  EXPECT_EQ(with([&](Repository& repo) { return save_settings(repo, bad); }).error(),
            "无效的窗口偏好");
}

TEST_F(SaveTest, PagesRoundTripTextWithNul) {
  // The length is needed. Without it the string would end at the NUL and hold only "a", and the
  // test would prove nothing.
  const std::string nul("a\0b", 3);
  ASSERT_TRUE(save(page_of("a", 1, nul, {nul})).has_value());
  auto back = with([](Repository& repo) { return collection_page(repo, "a", "daily"); });
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->title, nul);
  EXPECT_EQ(*back, page_of("a", 1, nul, {nul}));
  exec("UPDATE pages SET state = 'archived'");
  EXPECT_EQ(with([](Repository& repo) { return collection_page(repo, "a", "daily"); }).error(),
            "页面归属已改变，请刷新列表");
}

// A writer killed in the middle of its saves loses none that it acknowledged.
TEST_F(SaveTest, KilledWriterKeepsEveryAcknowledgedSave) {
  // An SQLite connection must not be carried across a fork. The parent closes its store here and
  // the child opens its own.
  store_.reset();
  int acks[2];
  ASSERT_EQ(::pipe(acks), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(acks[0]);
    auto store = Storage::open(root_, false);
    for (std::uint64_t i = 1;; ++i) {
      // Five ids take turns and the counter serves as the revision, so p1 is saved at 1, 6, 11 and
      // so on.
      const std::string id = "p" + std::to_string(i % 5);
      const Page p = page_of(id, i, "t" + std::to_string(i), {std::string(2000, 'a' + i % 26)});
      auto saved = store->locked<Receipt>(
          [&](Repository& repo) { return save_with_link(repo, "r", p, {}); });
      if (!saved)
        ::_exit(1);
      const std::uint64_t ack = i;
      // The number is sent only after the save has returned, so whatever the parent reads was
      // already reported as saved. The child leaves through _exit so that it does not run the
      // parent's test and exit code.
      if (::write(acks[1], &ack, sizeof ack) != sizeof ack)
        ::_exit(1);
    }
  }
  ::close(acks[1]);
  std::map<std::string, std::uint64_t> model;  // page id -> last acknowledged revision
  std::uint64_t ack = 0;
  // Stops at acknowledgement 60, or at end of file if the child ends early. That end is seen only
  // because the parent closed its own writing end above.
  while (ack < 60 && ::read(acks[0], &ack, sizeof ack) == sizeof ack) {
    model["p" + std::to_string(ack % 5)] = ack;
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(acks[0]);
  // The child was waited for before this, so no other process has the database open now.
  ASSERT_TRUE(open(false).ready()) << store_->open_error().value_or("");
  auto checked = with([](Repository& repo) -> Result<std::string> {
    auto s = repo.db.prepare("PRAGMA integrity_check");
    if (!s)
      return fail(s.error());
    PL_TRY(s->step());
    return s->text(0);
  });
  EXPECT_EQ(checked.value(), "ok");
  for (const auto& [id, revision] : model) {
    // The saves of one id go up by five. The child runs ahead of the acknowledgements that
    // were read before the kill, so the stored one is the last acknowledged or a later one.
    const auto stored = scalar("SELECT revision FROM pages WHERE page_id = '" + id + "'");
    const auto acknowledged = static_cast<std::int64_t>(revision);
    // If the last acknowledgement read for p1 is 56, a stored 56 or 61 passes; 51 would be a lost
    // save and 57 a revision that p1 never had.
    EXPECT_TRUE(stored >= acknowledged && (stored - acknowledged) % 5 == 0)
        << id << " " << stored << " " << revision;
    auto back = with([&](Repository& repo) { return page(repo, id); });
    EXPECT_TRUE(back.has_value());
  }
}

}  // namespace
}  // namespace pellora::storage::testing
