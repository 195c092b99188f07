/*
 * Puts a storage root into a given state, opens a store on it, and checks what the open did to the
 * files. Some tests build pellora.db by hand first, and the store then has to migrate it, refuse
 * it or roll back. Those tests must write the file before calling open(), because opening is the
 * step under test. Results are read through the fixture's scalar() and with(), from the files
 * themselves, or through a second Db once the store is gone. The last tests cover an already open
 * store: its exclusive hold on the root, its SQL lowercase function, and how it treats failed and
 * throwing operations.
 */
#include <sys/wait.h>

#include "fixture.h"
#include "storage/sqlite.h"

namespace pellora::storage::testing {
namespace {

class OpenTest : public StoreTest {
 protected:
  // A database file made by hand, as an older or foreign program left it.
  void make_db(const std::string& sql) {
    // The store has not run yet, so nothing else has created the root, and SQLite does not create
    // missing directories.
    std::filesystem::create_directories(root_);
    // The handle is local to this helper, so it is gone by the time the test opens the store on
    // the same file.
    auto db = Db::open((root_ / "pellora.db").string());
    ASSERT_TRUE(db.has_value());
    // A failed ASSERT leaves only this helper. The calling test carries on and meets the half-made
    // file in its own checks.
    ASSERT_TRUE(db->exec(sql.c_str()).has_value()) << db->error();
  }

  // Tests append their own INSERT statements to this script. The two schema_migrations rows agree
  // with user_version 2, and pages has six columns, the number the rollback test counts
  // afterwards.
  static constexpr const char* kVersion2 = R"(
    CREATE TABLE pages(page_id TEXT PRIMARY KEY, schema_version INTEGER NOT NULL,
      revision INTEGER NOT NULL CHECK(revision>0), title TEXT NOT NULL,
      document_json TEXT NOT NULL, position INTEGER NOT NULL);
    CREATE TABLE assets(asset_id TEXT PRIMARY KEY, mime TEXT NOT NULL, bytes INTEGER NOT NULL);
    CREATE TABLE page_asset_refs(page_id TEXT NOT NULL REFERENCES pages(page_id),
      asset_id TEXT NOT NULL REFERENCES assets(asset_id), PRIMARY KEY(page_id,asset_id));
    CREATE TABLE schema_migrations(version INTEGER PRIMARY KEY);
    CREATE TABLE settings(id INTEGER PRIMARY KEY CHECK(id=1), json TEXT NOT NULL);
    INSERT INTO schema_migrations VALUES(1),(2);
    PRAGMA user_version=2;)";
};

TEST_F(OpenTest, FreshRootMigratesToSevenInOneGo) {
  auto& store = open();
  ASSERT_TRUE(store.ready()) << store.open_error().value_or("");
  EXPECT_EQ(scalar("PRAGMA user_version"), 7);
  // One row per version from 1 to 7, so a fresh root records each step and not just the last.
  EXPECT_EQ(scalar("SELECT count(*) FROM schema_migrations"), 7);
  // SQLite keeps foreign_keys per connection and not in the file, so this asks about the
  // connection in use.
  EXPECT_EQ(scalar("PRAGMA foreign_keys"), 1);
  EXPECT_TRUE(std::filesystem::is_directory(root_ / "assets"));
  // Reopening at version 7 changes nothing and still works.
  open();
  EXPECT_EQ(scalar("SELECT count(*) FROM schema_migrations"), 7);
  // The snapshot is the index's: no daily page, so no current page.
  EXPECT_EQ(store_->settings().current_page, "");
}

TEST_F(OpenTest, RefusedFilesStayByteForByte) {
  struct Case {
    const char* name;
    std::string sql;  // empty: garbage bytes instead of a database
    const char* message;
  };
  // Each case fails for its own reason: a table with user_version still 0, a version of 8 where
  // the store stops at 7, and bytes that are no database at all.
  const Case cases[] = {
      {"foreign", "CREATE TABLE notes(x); INSERT INTO notes VALUES(1);",
       "无法识别的数据版本；原数据未被替换"},
      {"newer", "CREATE TABLE pages(x); PRAGMA user_version=8;",
       "数据由较新版本创建，请使用较新版本打开"},
      {"garbage", "", "数据库完整性检查失败；原数据未被替换"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the database and the error log of the previous case. Without it, the log check below
    // could pass on an old line.
    std::filesystem::remove_all(root_);
    if (c.sql.empty()) {
      std::filesystem::create_directories(root_);
      // The file is 8206 bytes long and starts with x where SQLite expects its header string, so
      // it is neither empty nor readable.
      write_file(root_ / "pellora.db", std::string(8192, 'x') + "not a database");
    } else {
      make_db(c.sql);
    }
    // Has to be read before open(), since it is the baseline for the byte comparison.
    const std::string before = read_file(root_ / "pellora.db");
    auto& store = open();
    // open_error() is an optional, so a store that opened without complaint compares unequal to
    // the text and fails here.
    EXPECT_EQ(store.open_error(), c.message);
    EXPECT_EQ(read_file(root_ / "pellora.db"), before);
    // A log file next to the database would show that the store had gone over to write-ahead mode
    // before it decided to refuse.
    EXPECT_FALSE(std::filesystem::exists(root_ / "pellora.db-wal"));
    // Compares the whole file, so the log must hold this one line and nothing about the individual
    // case.
    EXPECT_EQ(read_file(root_ / "logs/storage-error.txt"),
              "Storage startup validation failed; existing data retained.\n");
    // Every operation answers the open error, and the start-up line stays.
    auto answer = with([](Repository&) -> Status { return {}; });
    EXPECT_EQ(answer.error(), c.message);
    // The refused operation must not add a line of its own, unlike a failed operation on a store
    // that opened.
    EXPECT_EQ(read_file(root_ / "logs/storage-error.txt"),
              "Storage startup validation failed; existing data retained.\n");
  }
}

// A newer program that stopped while its log still held commits leaves the pair of files; the
// refusal must not fold that log into the database.
TEST_F(OpenTest, RefusedFileKeepsItsWriteAheadLog) {
  // The writer works in a sibling directory, so the root receives only the two copied files.
  const std::filesystem::path source = root_.parent_path() / (root_.filename().string() + "-src");
  std::filesystem::remove_all(source);
  std::filesystem::create_directories(source);
  std::filesystem::create_directories(root_);
  {
    // When the last connection closes, SQLite folds the log into the database and deletes it. The
    // copying therefore has to happen inside this block, while db is alive.
    auto db = Db::open((source / "pellora.db").string());
    ASSERT_TRUE(db.has_value());
    // With wal_autocheckpoint at 0, no commit triggers a checkpoint, so the table, the row and the
    // version number all stay in the log.
    ASSERT_TRUE(db->exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
                         "CREATE TABLE pages(x); INSERT INTO pages VALUES(1); "
                         "PRAGMA user_version=8;")
                    .has_value())
        << db->error();
    // Copied while the writer still holds them: the commits are in the log alone.
    for (const char* name : {"pellora.db", "pellora.db-wal"})
      std::filesystem::copy_file(source / name, root_ / name);
  }
  std::filesystem::remove_all(source);
  const std::string db_before = read_file(root_ / "pellora.db");
  const std::string wal_before = read_file(root_ / "pellora.db-wal");
  // With an empty log the comparisons below would prove nothing.
  ASSERT_FALSE(wal_before.empty());
  auto& store = open();
  // The version 8 stands only in the log, so this message shows that the store read the log,
  // although it may change neither file.
  EXPECT_EQ(store.open_error(), "数据由较新版本创建，请使用较新版本打开");
  // Comparing inside EXPECT_TRUE keeps the binary contents out of a failure message.
  EXPECT_TRUE(read_file(root_ / "pellora.db") == db_before);
  ASSERT_TRUE(std::filesystem::exists(root_ / "pellora.db-wal"));
  EXPECT_TRUE(read_file(root_ / "pellora.db-wal") == wal_before);
}

TEST_F(OpenTest, VersionTwoGainsColumnsAndPlainText) {
  // The document has two paragraphs, x and y, so that the migration has to show how it joins text
  // across blocks.
  make_db(std::string(kVersion2) + R"(
    INSERT INTO pages VALUES('a', 1, 3, 'T',
      '{"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"x"}]},
        {"type":"paragraph","content":[{"type":"text","text":"y"}]}]}', 0);)");
  open();
  ASSERT_TRUE(store_->ready()) << store_->open_error().value_or("");
  auto row = with([](Repository& repo) -> Result<std::string> {
    // In SQL, || gives NULL as soon as one part is NULL, so this also shows that all three new
    // columns were filled.
    auto s = repo.db.prepare("SELECT state || '|' || search_text || '|' || modified_at FROM pages");
    if (!s)
      return fail(s.error());
    (void)s->step();
    return s->text(0);
  });
  // The row had none of these values before: the state becomes daily, the paragraphs are joined by
  // a newline, and the unknown modification time is 0.
  EXPECT_EQ(row.value(), "daily|x\ny|0");
}

TEST_F(OpenTest, FailedMigrationRollsEverythingBack) {
  // The text '{oops' is not JSON, so the migration that extracts plain text from documents cannot
  // get past this row.
  make_db(std::string(kVersion2) + "INSERT INTO pages VALUES('a', 1, 1, 'T', '{oops', 0);");
  auto& store = open();
  ASSERT_TRUE(store.open_error().has_value());
  // Releases the store first, so that the file is inspected through an independent connection. The
  // reference taken above must not be used after this.
  store_.reset();
  auto db = Db::open((root_ / "pellora.db").string());
  auto check = db->prepare(
      "SELECT (SELECT user_version FROM pragma_user_version), "
      "(SELECT count(*) FROM pragma_table_info('pages'))");
  ASSERT_TRUE(check->step().value());
  // Version 2 and six columns are the starting state. A step that had committed before the failure
  // would show up as a higher version or as extra columns.
  EXPECT_EQ(check->integer(0), 2);
  EXPECT_EQ(check->integer(1), 6);
}

TEST_F(OpenTest, AppearanceIconJoinsTheLibrary) {
  // The same 64-character id goes into the assets row and the appearance JSON, so the icon refers
  // to an asset that exists.
  const std::string asset(64, 'a');
  // The tables are written out as version 6 has them, with migrations 1 to 6 recorded, so that
  // only the step to 7 is left to run.
  make_db(R"(
    CREATE TABLE pages(page_id TEXT PRIMARY KEY, schema_version INTEGER NOT NULL,
      revision INTEGER NOT NULL CHECK(revision>0), title TEXT NOT NULL,
      document_json TEXT NOT NULL, position INTEGER NOT NULL, state TEXT NOT NULL DEFAULT 'daily',
      archived_at INTEGER, deleted_at INTEGER, deleted_from TEXT,
      search_text TEXT NOT NULL DEFAULT '', modified_at INTEGER NOT NULL DEFAULT 0);
    CREATE TABLE assets(asset_id TEXT PRIMARY KEY, mime TEXT NOT NULL, bytes INTEGER NOT NULL,
      orphan_since INTEGER);
    CREATE TABLE page_asset_refs(page_id TEXT NOT NULL, asset_id TEXT NOT NULL,
      PRIMARY KEY(page_id,asset_id));
    CREATE TABLE schema_migrations(version INTEGER PRIMARY KEY);
    CREATE TABLE settings(id INTEGER PRIMARY KEY CHECK(id=1), json TEXT NOT NULL);
    CREATE TABLE retired_pages(page_id TEXT PRIMARY KEY);
    CREATE TABLE appearance(id INTEGER PRIMARY KEY CHECK(id=1), revision INTEGER NOT NULL,
      json TEXT NOT NULL);
    CREATE TABLE icon_assets(asset_id TEXT PRIMARY KEY);
    CREATE TABLE appearance_asset_refs(id INTEGER PRIMARY KEY CHECK(id=1), asset_id TEXT NOT NULL);
    CREATE TABLE file_refs(ref_id TEXT PRIMARY KEY, path TEXT NOT NULL,
      path_key TEXT NOT NULL UNIQUE, name TEXT NOT NULL);
    CREATE TABLE page_file_refs(page_id TEXT NOT NULL, ref_id TEXT NOT NULL,
      PRIMARY KEY(page_id,ref_id));
    INSERT INTO schema_migrations VALUES(1),(2),(3),(4),(5),(6);
    INSERT INTO assets VALUES(')" +
          asset + R"(', 'image/png', 1, NULL);
    INSERT INTO appearance VALUES(1, 1, '{"icon":{"kind":"asset","value":")" +
          asset + R"("}}');
    PRAGMA user_version=6;)");
  open(false);
  ASSERT_TRUE(store_->ready()) << store_->open_error().value_or("");
  auto json = with([](Repository& repo) -> Result<std::string> {
    auto s = repo.db.prepare("SELECT json FROM icon_library");
    if (!s)
      return fail(s.error());
    (void)s->step();
    return s->text(0);
  });
  // The asset id serves both as the icon's id and as its assetId, and the rest are fixed starting
  // values. The comparison is on text, so the order of the keys counts too.
  EXPECT_EQ(json.value(), R"({"id":")" + asset + R"(","name":"原有图标","assetId":")" + asset +
                              R"(","emoji":null,"columns":1,"delays":[100],"scale":1,"x":0,)"
                              R"("y":0,"tint":null,"poster":0,"revision":1})");
}

TEST_F(OpenTest, SecondStoreOnTheSameRootIsRefused) {
  auto& first = open();
  ASSERT_TRUE(first.ready());
  // Storage::open hands back an object even when it refuses. The reason has to be read from
  // open_error().
  auto second = Storage::open(root_, true);
  EXPECT_EQ(second->open_error(), "此数据目录已在另一进程中打开，或不可写；未执行清理");
  // The refused store is still alive here, and the first one must be able to write regardless.
  EXPECT_TRUE(save(page_of("a", 1, "still fine")).has_value());
}

TEST_F(OpenTest, UnicodeLowerMapsFullyAndRefusesNonText) {
  open();
  auto lowered = with([](Repository& repo) -> Result<std::string> {
    // Lowercase sigma depends on its place. In 'ÄΣ' and 'ΑΣ' it follows a letter at the end of a
    // word and becomes ς, while the Σ standing alone becomes σ.
    auto s = repo.db.prepare("SELECT unicode_lower('ÄΣ'), unicode_lower('ΑΣ Σ')");
    if (!s)
      return fail(s.error());
    // SQLite calls the function while stepping and not while preparing, so an error from it would
    // appear here.
    PL_TRY(s->step());
    return s->text(0) + "|" + s->text(1);
  });
  EXPECT_EQ(lowered.value(), "äς|ας σ");
  // NULL, an integer and a blob are not text. The CAST makes the last value text by type, but the
  // byte ff never occurs in valid UTF-8.
  for (const char* sql :
       {"SELECT unicode_lower(NULL)", "SELECT unicode_lower(3)", "SELECT unicode_lower(x'ff')",
        "SELECT unicode_lower(CAST(x'ff' AS TEXT))"}) {
    auto failed = with([&](Repository& repo) -> Status {
      auto s = repo.db.prepare(sql);
      if (!s)
        return fail(s.error());
      return s->run();
    });
    EXPECT_FALSE(failed.has_value()) << sql;
  }
}

TEST_F(OpenTest, FailedOperationIsRecordedAndExceptionPoisons) {
  open();
  auto failed = with([](Repository&) -> Status { return fail("nope"); });
  EXPECT_EQ(failed.error(), "nope");
  // Searches for the end of the line only, because something that this test does not fix comes
  // before it.
  EXPECT_NE(read_file(root_ / "logs/storage-error.txt").find(" storage operation failed\n"),
            std::string::npos);
  // That this lambda runs at all shows that the failure returned above left the store usable. The
  // exception's text becomes the error, but the store is finished afterwards.
  auto thrown = with([](Repository&) -> Status { throw std::runtime_error("boom"); });
  EXPECT_EQ(thrown.error(), "boom");
  EXPECT_FALSE(store_->ready());
  // This operation would succeed by itself, so the message can only come from the store refusing
  // to run it.
  EXPECT_EQ(with([](Repository&) -> Status { return {}; }).error(), "保存服务不可用");
}

}  // namespace
}  // namespace pellora::storage::testing
