/*
 * Runs the history database on real files in temporary directories: creation, migration, refusal
 * of unsuitable files, recording, eviction, listing and search. The tests act through History, and
 * use its db() handle or a separate SQLite connection to set up awkward states and to read raw
 * values. A serial in the config row numbers the entries as they are copied, and the listing shows
 * the highest number first, so many checks look at the order or the serial as well as the text.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "clipboard_history/store.h"

namespace pellora::clipboard_history::store {
namespace {

namespace fs = std::filesystem;
using formats::Format;
using formats::Snapshot;

// Owns one directory for one test and deletes it with its contents at the end. Declare it before
// the History that uses it: locals are destroyed in reverse order, so the database closes before
// its files go.
class TempRoot {
 public:
  TempRoot() {
    // mkdtemp writes the final name over the X characters, so it needs a mutable buffer.
    std::string pattern = (fs::temp_directory_path() / "history-test-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
  }
  ~TempRoot() { fs::remove_all(root_); }
  const fs::path& path() const { return root_; }
  // Has to match where History keeps its file under the root, since several tests place a file
  // here before opening.
  fs::path db() const { return root_ / "clipboard-history" / "history.db"; }

 private:
  fs::path root_;
};

Snapshot text_copy(std::string text) {
  return Snapshot{{Format{"public.utf8-plain-text", text}}};
}

// The other fields keep their defaults; a test that needs a kind or a thumbnail sets it on the
// result.
derived::Derived text_derived(std::string text) {
  derived::Derived d;
  d.text = std::move(text);
  return d;
}

// Runs SQL on the file through a separate connection, as another program would.
void raw_sql(const fs::path& file, const std::string& sql) {
  // SQLite creates a missing file but not a missing directory.
  fs::create_directories(file.parent_path());
  sqlite3* db = nullptr;
  // ASSERT macros return from the current function only, so a failure here ends this helper while
  // the calling test goes on.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // The message is copied before SQLite's buffer is freed, and the check waits until the
  // connection is closed, so a failing statement leaks neither.
  std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

std::string file_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Returns the first column of the first row. The SQL must yield a row; an error and an empty
// result both fail the same expectation.
std::int64_t scalar(History& h, const char* sql) {
  auto s = h.db().prepare(sql);
  EXPECT_TRUE(s);
  EXPECT_TRUE(s->step().value_or(false));
  return s->integer(0);
}

TEST(HistoryStore, NewDatabaseIsAtTheCurrentVersion) {
  TempRoot root;
  {
    auto h = History::open(root.path());
    ASSERT_TRUE(h) << h.error();
    EXPECT_EQ(scalar(*h, "PRAGMA user_version"), 2);
    EXPECT_EQ(scalar(*h, "SELECT max_entries FROM config WHERE id=1"), 500);
    EXPECT_EQ(scalar(*h, "SELECT serial FROM config WHERE id=1"), 0);
    auto listing = h->list("", 10);
    ASSERT_TRUE(listing);
    EXPECT_EQ(json::to_text(*listing),
              R"({"restriction":null,"entries":[],"limit":500,"count":0})");
  }
  // The block above has closed the first connection, so this call takes an existing file at the
  // current version, not a new one.
  auto again = History::open(root.path());
  ASSERT_TRUE(again) << again.error();
  auto mode = again->db().prepare("PRAGMA journal_mode");
  ASSERT_TRUE(mode && mode->step().value_or(false));
  EXPECT_EQ(mode->view(0), "wal");
}

TEST(HistoryStore, VersionOneMigratesKeepingEntries) {
  TempRoot root;
  // A version 1 file has no kind, files or size columns and no thumbnails table. The two rows
  // share a fingerprint, which its plain index permits, and their sort orders 3 and 7 decide the
  // expected listing.
  raw_sql(root.db(),
          "CREATE TABLE config(id INTEGER PRIMARY KEY CHECK(id=1), max_entries INTEGER NOT NULL "
          "CHECK(max_entries BETWEEN 100 AND 5000), serial INTEGER NOT NULL CHECK(serial>=0));"
          "INSERT INTO config VALUES(1,300,7);"
          "CREATE TABLE entries(id INTEGER PRIMARY KEY AUTOINCREMENT, fingerprint BLOB NOT NULL,"
          " text TEXT NOT NULL, copied_at INTEGER NOT NULL, used_at INTEGER,"
          " sort_order INTEGER NOT NULL UNIQUE);"
          "CREATE INDEX entries_fingerprint ON entries(fingerprint);"
          "CREATE TABLE formats(entry_id INTEGER NOT NULL REFERENCES entries(id) ON DELETE "
          "CASCADE, name TEXT NOT NULL, bytes BLOB NOT NULL, PRIMARY KEY(entry_id,name));"
          "INSERT INTO entries VALUES(1,x'00','older',10,NULL,3);"
          "INSERT INTO entries VALUES(2,x'00','newer',20,25,7);"
          "PRAGMA user_version=1;");
  auto h = History::open(root.path());
  ASSERT_TRUE(h) << h.error();
  EXPECT_EQ(scalar(*h, "PRAGMA user_version"), 2);
  auto listing = h->list("", 10).value();
  ASSERT_EQ(listing.entries.size(), 2u);
  EXPECT_EQ(listing.limit, 300u);
  // What version 1 did not store is filled in: kind text, no files and no dimensions. The copy and
  // use times and the order stay as they were.
  EXPECT_EQ(json::to_text(listing.entries[0]),
            R"({"id":2,"text":"newer","kind":"text","files":[],"available":true,)"
            R"("dimensions":null,"copiedAt":20,"usedAt":25,"order":7})");
  EXPECT_EQ(listing.entries[1].text, "older");
  EXPECT_FALSE(h->thumbnail(1).value());
  // The serial carries on from where version 1 left it.
  ASSERT_TRUE(h->record(text_copy("third"), text_derived("third"), 30));
  // The stored serial was 7, so the next entry gets 8. Restarting the count would put new copies
  // below old ones or clash with the unique sort order.
  EXPECT_EQ(h->list("", 1).value().entries[0].order, 8);
}

TEST(HistoryStore, FailedMigrationRollsBackToTheFormerVersion) {
  TempRoot root;
  // The entries table already has a kind column, so adding it during migration fails with SQLite's
  // own message.
  raw_sql(root.db(),
          "CREATE TABLE config(id INTEGER PRIMARY KEY, max_entries INTEGER, serial INTEGER);"
          "INSERT INTO config VALUES(1,500,0);"
          "CREATE TABLE entries(id INTEGER PRIMARY KEY, kind TEXT);"
          "PRAGMA user_version=1;");
  auto h = History::open(root.path());
  ASSERT_FALSE(h);
  EXPECT_EQ(h.error(), "duplicate column name: kind");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(root.db().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  // The version must still read 1 and no thumbnails table may remain, which shows that the schema
  // changes and the version number are undone together.
  sqlite3_prepare_v2(db,
                     "SELECT (SELECT user_version FROM pragma_user_version),"
                     "(SELECT count(*) FROM sqlite_master WHERE name='thumbnails')",
                     -1, &s, nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(s, 0), 1);
  EXPECT_EQ(sqlite3_column_int(s, 1), 0);
  sqlite3_finalize(s);
  sqlite3_close(db);
}

TEST(HistoryStore, FilesItCannotTakeAreLeftUntouched) {
  struct Case {
    std::string name;
    std::string sql;    // run on a fresh file, or
    std::string bytes;  // written as the file
    std::string message;
  };
  // Version 3 is one above the current 2. The foreign file has a table but leaves user_version at
  // 0. The damaged one starts with the real 16-byte SQLite signature, whose last byte is a NUL,
  // hence the explicit length; 4080 more bytes make it 4096 long.
  const Case cases[] = {
      {"newer", "CREATE TABLE t(x); PRAGMA user_version=3;", "", "剪贴板历史来自较新版本"},
      {"foreign", "CREATE TABLE notes(x); INSERT INTO notes VALUES(1);", "",
       "无法识别剪贴板历史版本；原文件已保留"},
      {"not a database", "", std::string(8192, 'z'), "剪贴板历史损坏；原文件已保留"},
      {"damaged header", "", std::string("SQLite format 3\0", 16) + std::string(4080, '\x7f'),
       "剪贴板历史损坏；原文件已保留"},
  };
  for (const auto& c : cases) {
    TempRoot root;
    if (!c.sql.empty()) {
      raw_sql(root.db(), c.sql);
    } else {
      fs::create_directories(root.db().parent_path());
      std::ofstream(root.db(), std::ios::binary) << c.bytes;
    }
    // Taken before the first attempt, so a write made during either attempt shows up in the
    // comparison below.
    std::string before = file_bytes(root.db());
    HistoryCell cell;
    auto first = cell.get(root.path());
    ASSERT_FALSE(first) << c.name;
    EXPECT_EQ(first.error(), c.message) << c.name;
    // The outcome stays for the life of the process, and the file is as it was.
    EXPECT_EQ(cell.get(root.path()).error(), c.message) << c.name;
    EXPECT_EQ(file_bytes(root.db()), before) << c.name;
  }
}

TEST(HistoryStore, ALinkAtTheDatabasesNameIsRefusedAndNotFollowed) {
  TempRoot root;
  TempRoot elsewhere;
  // The target does not exist, so opening through the link would create it. Its absence afterwards
  // shows that the link was not followed.
  const fs::path target = elsewhere.path() / "planted.db";
  fs::create_directories(root.db().parent_path());
  fs::create_symlink(target, root.db());
  EXPECT_FALSE(History::open(root.path()));
  EXPECT_FALSE(fs::exists(target));
}

// The three records use serials 1, 2 and 3, but the third matches the first, so "hi" moves from
// order 1 to 3 and the count stays at 2. The copy time is replaced, while the use time and the
// stored text are kept.
TEST(HistoryStore, RepeatedCopyMovesItsEntryToTheTop) {
  TempRoot root;
  auto h = History::open(root.path()).value();
  Snapshot rich{{Format{"public.utf8-plain-text", "hi"}, Format{"public.html", "<b>hi</b>"}}};
  Snapshot reordered{{rich.formats[1], rich.formats[0]}};
  ASSERT_TRUE(h.record(rich, text_derived("hi"), 100));
  ASSERT_TRUE(h.record(text_copy("other"), text_derived("other"), 200));
  ASSERT_TRUE(h.db().exec("UPDATE entries SET used_at=150 WHERE text='hi'"));
  ASSERT_TRUE(h.record(reordered, text_derived("ignored"), 300));

  auto listing = h.list("", 10).value();
  ASSERT_EQ(listing.count, 2u);
  EXPECT_EQ(listing.entries[0].text, "hi");
  EXPECT_EQ(listing.entries[0].copied_at, 300);
  EXPECT_EQ(listing.entries[0].used_at, 150);
  EXPECT_EQ(listing.entries[0].order, 3);
  // The order in which formats arrive does not change the fingerprint; otherwise the third record
  // would have added an entry.
  EXPECT_EQ(fingerprint(rich).value(), fingerprint(reordered).value());
  // Stored as read, returned by name.
  auto payload = h.payload(listing.entries[0].id).value();
  ASSERT_EQ(payload.formats.size(), 2u);
  EXPECT_EQ(payload.formats[0].name, "public.html");
  EXPECT_EQ(h.payload(999).error(), "历史记录已不存在");
}

TEST(HistoryStore, EqualFingerprintWithOtherFormatsIsANewEntry) {
  TempRoot root;
  auto h = History::open(root.path()).value();
  ASSERT_TRUE(h.record(text_copy("a"), text_derived("a"), 1));
  // Another program wrote a row whose fingerprint collides with a new copy's.
  auto digest = fingerprint(text_copy("b")).value();
  // The row for "a" now carries the digest of "b" but still holds the bytes of "a". Recording "b"
  // must therefore compare the formats too; trusting the digest alone would move the wrong entry
  // and lose the new copy.
  auto update = h.db().prepare("UPDATE entries SET fingerprint=?1");
  update->bind_blob(1, std::string_view(reinterpret_cast<const char*>(digest.data()), 32));
  ASSERT_TRUE(update->run());
  ASSERT_TRUE(h.record(text_copy("b"), text_derived("b"), 2));
  EXPECT_EQ(h.settings().value().count, 2u);
}

TEST(HistoryStore, EvictionKeepsTheNewestWithinTheLimit) {
  TempRoot root;
  auto h = History::open(root.path()).value();
  ASSERT_TRUE(h.db().exec("UPDATE config SET max_entries=100"));
  derived::Derived with_thumb = text_derived("0");
  with_thumb.kind = derived::Kind::image;
  with_thumb.thumbnail = "png";
  with_thumb.width = 3;
  with_thumb.height = 4;
  ASSERT_TRUE(h.record(text_copy("0"), with_thumb, 0));
  // The first entry of a new database has id 1, which the checks after eviction rely on.
  EXPECT_EQ(h.thumbnail(1).value(), "png");
  EXPECT_EQ(h.list("", 1).value().entries[0].dimensions, (std::array<std::uint32_t, 2>{3, 4}));
  // With "0" already stored, these make 101 entries against a limit of 100, so the last one pushes
  // out "0" and "1" becomes the oldest.
  for (int i = 1; i <= 100; ++i) {
    ASSERT_TRUE(h.record(text_copy(std::to_string(i)), text_derived(std::to_string(i)), i));
  }
  auto listing = h.list("", 5000).value();
  EXPECT_EQ(listing.count, 100u);
  EXPECT_EQ(listing.entries.back().text, "1");
  // Eviction has to take the entry's formats and thumbnail along, or their bytes would stay in the
  // file with no entry to reach them.
  EXPECT_EQ(scalar(h, "SELECT count(*) FROM formats WHERE entry_id=1"), 0);
  EXPECT_EQ(scalar(h, "SELECT count(*) FROM thumbnails"), 0);
  EXPECT_FALSE(h.thumbnail(1).value());
}

TEST(HistoryStore, FailedRecordLeavesNothingBehind) {
  TempRoot root;
  auto h = History::open(root.path()).value();
  // This is the largest 64-bit signed integer, so no next serial exists and the copy is refused.
  ASSERT_TRUE(h.db().exec("UPDATE config SET serial=9223372036854775807"));
  EXPECT_EQ(h.record(text_copy("x"), text_derived("x"), 1).error(), "历史排序已达上限");
  ASSERT_TRUE(h.db().exec("UPDATE config SET serial=5"));
  Snapshot bad{{Format{"public.png", ""}}};
  EXPECT_EQ(h.record(bad, text_derived(""), 1).error(), "剪贴板格式为空或超过 32 MiB");
  // A statement failing mid-way: a kind that breaks a trigger rolls the whole record back.
  ASSERT_TRUE(
      h.db().exec("CREATE TRIGGER no_thumbs BEFORE INSERT ON thumbnails "
                  "BEGIN SELECT RAISE(ABORT,'thumbnail refused'); END;"));
  derived::Derived thumb = text_derived("y");
  thumb.thumbnail = "png";
  EXPECT_EQ(h.record(text_copy("y"), thumb, 1).error(), "thumbnail refused");
  EXPECT_EQ(h.settings().value().count, 0u);
  EXPECT_EQ(scalar(h, "SELECT count(*) FROM formats"), 0);
  // A serial still at 5 shows that the failed records gave back the number as well as the rows.
  EXPECT_EQ(scalar(h, "SELECT serial FROM config"), 5);
}

TEST(HistoryStore, SearchIsCaseBlindOverTheWholeText) {
  TempRoot root;
  auto h = History::open(root.path()).value();
  // The match begins after 300 characters, beyond the 240 that the listing returns, so the search
  // must read the stored text and not the shortened one.
  std::string long_text = std::string(300, 'x') + "ÄrgerNIS";
  ASSERT_TRUE(h.record(text_copy("Hello World"), text_derived("Hello World"), 1));
  ASSERT_TRUE(h.record(text_copy(long_text), text_derived(long_text), 2));
  ASSERT_TRUE(h.record(text_copy("ΣΊΣΥΦΟΣ"), text_derived("ΣΊΣΥΦΟΣ"), 3));

  auto hello = h.list("WORLD", 10).value();
  ASSERT_EQ(hello.entries.size(), 1u);
  // The count covers the whole history, not the matches.
  EXPECT_EQ(hello.count, 3u);
  auto deep = h.list("ärgernis", 10).value();
  ASSERT_EQ(deep.entries.size(), 1u);
  EXPECT_EQ(deep.entries[0].text.size(), 240u);
  // The last capital sigma lowers to ς and the others to σ, so query and text match only if the
  // lowering looks at word ends.
  EXPECT_EQ(h.list("σίσυφος", 10).value().entries.size(), 1u);
  EXPECT_EQ(h.list("", 2).value().entries.size(), 2u);
  EXPECT_EQ(h.list("nothing", 10).value().entries.size(), 0u);

  // Each of these characters takes three bytes in UTF-8, so the longest accepted query here is 256
  // characters in 768 bytes. One more letter is refused.
  std::string at_limit;
  for (int i = 0; i < 256; ++i)
    at_limit += "中";
  EXPECT_TRUE(h.list(at_limit, 1));
  EXPECT_EQ(h.list(at_limit + "a", 1).error(), "历史查询超出范围");
  EXPECT_TRUE(h.list("", 5000));
  EXPECT_EQ(h.list("", 0).error(), "历史查询超出范围");
  EXPECT_EQ(h.list("", 5001).error(), "历史查询超出范围");
}

TEST(HistoryStore, HalfASizeListsWithoutDimensions) {
  TempRoot root;
  auto h = History::open(root.path()).value();
  ASSERT_TRUE(h.record(text_copy("a"), text_derived("a"), 1));
  // The height stays null. A size with one side missing counts as no size, whereas an unreadable
  // files value, set below, fails the whole listing.
  ASSERT_TRUE(h.db().exec("UPDATE entries SET width=10"));
  EXPECT_FALSE(h.list("", 1).value().entries[0].dimensions);
  ASSERT_TRUE(h.db().exec("UPDATE entries SET files='not json'"));
  EXPECT_FALSE(h.list("", 1));
}

}  // namespace
}  // namespace pellora::clipboard_history::store
