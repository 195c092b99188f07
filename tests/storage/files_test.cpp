/*
 * Checks how local files become stored references. The id is the SHA-256 of the canonical path, so
 * a file's content plays no part and a path keeps a single row. The tests write files beside the
 * store's root, attach them through LocalFile and register_local, and look them up by id. Some
 * rows are seeded or blocked with SQL to reach conflicts, refusals and page links.
 */
#include "storage/files.h"

#include "base/sha256.h"
#include "fixture.h"

namespace pellora::storage::testing {
namespace {

namespace fs = std::filesystem;

class FilesTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(open().ready());
    // Built from root_, so the base SetUp must run first. It is a sibling of the root, not a
    // child, which is why TearDown removes it separately.
    outside_ = root_.string() + "-outside";
    fs::create_directories(outside_);
  }
  void TearDown() override {
    fs::remove_all(outside_);
    StoreTest::TearDown();
  }

  // A file that can't be opened returns its own error before the store is locked.
  Result<files::FileRef> attach(const fs::path& path) {
    auto file = platform::fs::LocalFile::open(path.string());
    if (!file)
      return fail(file.error());
    return with([&](Repository& repo) { return files::register_local(repo, std::move(*file)); });
  }

  fs::path outside_;
};

TEST_F(FilesTest, OnePathOneIdWhateverTheFileHolds) {
  write_file(outside_ / "a.txt", "same");
  write_file(outside_ / "b.txt", "same");
  auto a = attach(outside_ / "a.txt");
  ASSERT_TRUE(a) << a.error();
  // The temporary directory may itself be reached through a symbolic link, so the expected path
  // has to be resolved too.
  const std::string canonical = fs::canonical(outside_ / "a.txt").string();
  EXPECT_EQ(*a, (files::FileRef{sha256_hex(canonical), "a.txt", canonical, true}));
  EXPECT_EQ(json::to_text(*a), R"({"refId":")" + a->ref_id + R"(","name":"a.txt","path":")" +
                                   canonical + R"(","available":true})");
  auto b = attach(outside_ / "b.txt");
  ASSERT_TRUE(b);
  EXPECT_NE(b->ref_id, a->ref_id);

  write_file(outside_ / "a.txt", "changed content");
  // Neither the new content nor the extra "." in the path makes a new reference: the table still
  // holds two rows, one for a.txt and one for b.txt.
  auto again = attach(outside_ / "." / "a.txt");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->ref_id, a->ref_id);
  EXPECT_EQ(scalar("SELECT count(*) FROM file_refs"), 2);
}

TEST_F(FilesTest, RegisteringAgainUpdatesTheStoredName) {
  write_file(outside_ / "report.pdf", "%PDF");
  const std::string canonical = fs::canonical(outside_ / "report.pdf").string();
  const std::string id = sha256_hex(canonical);
  // The row has the key of the real file but an outdated path and name, so attaching meets an
  // existing entry and must replace both.
  exec("INSERT INTO file_refs(ref_id, path, path_key, name) VALUES('" + id + "', '/old', '" +
       canonical + "', 'old.pdf')");
  ASSERT_TRUE(attach(outside_ / "report.pdf"));
  auto stored = with([&](Repository& repo) { return files::stored_file(repo, id); });
  ASSERT_TRUE(stored) << stored.error();
  // The stored form reports available as false although the file exists; only the reference
  // returned by attach says true.
  EXPECT_EQ(*stored, (files::FileRef{id, "report.pdf", canonical, false}));
}

TEST_F(FilesTest, AReferenceTheDatabaseRefusesAsksForARetry) {
  write_file(outside_ / "a.txt", "a");
  // The trigger aborts each insert. Once it is dropped the same attach succeeds, so a refused one
  // leaves nothing that blocks the retry.
  exec("CREATE TRIGGER refuse BEFORE INSERT ON file_refs BEGIN SELECT RAISE(ABORT, 'full'); END");
  EXPECT_EQ(attach(outside_ / "a.txt").error(), "无法保存文件引用，请重试");
  exec("DROP TRIGGER refuse");
  EXPECT_TRUE(attach(outside_ / "a.txt"));
}

TEST(FileReference, NamesAndPathsMustBeText) {
  // The bytes 0xFF and 0xFE never occur in UTF-8. In the last component they give the name error,
  // in a directory the path error; a trailing slash leaves no name at all.
  EXPECT_EQ(files::reference_for("/notes/bad\xff.txt").error(), "文件名无法读取");
  EXPECT_EQ(files::reference_for("/notes/").error(), "文件名无法读取");
  EXPECT_EQ(files::reference_for("/dir\xfe/fine.txt").error(), "文件路径无法读取");
  // The file isn't created: the reference comes from the path text alone.
  auto ok = files::reference_for("/笔记/周报.txt");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->name, "周报.txt");
  EXPECT_EQ(ok->ref_id, sha256_hex("/笔记/周报.txt"));
}

TEST_F(FilesTest, LookupsCheckTheIdFirst) {
  auto lookup = [&](const std::string& id) {
    return with([&](Repository& repo) { return files::stored_file(repo, id); });
  };
  // Right length, wrong case: 64 characters of which the first is upper-case. Only a well-formed
  // id gets as far as the "doesn't exist" answer.
  const std::string upper = "A" + std::string(63, 'a');
  EXPECT_EQ(lookup(upper).error(), "无效文件引用");
  EXPECT_EQ(lookup("abc").error(), "无效文件引用");
  EXPECT_EQ(lookup(std::string(64, 'a')).error(), "文件引用不存在");

  write_file(outside_ / "kept.txt", "x");
  auto ref = attach(outside_ / "kept.txt");
  ASSERT_TRUE(ref);
  auto retained = [&] {
    return with([&](Repository& repo) { return files::has_retained_file(repo, ref->ref_id); });
  };
  EXPECT_EQ(retained(), false);
  // Being registered doesn't make a file retained, but a link from a page does, even when that
  // page is in the deleted state.
  exec(
      "INSERT INTO pages(page_id, schema_version, revision, title, document_json, position, "
      "state) VALUES('p', 1, 1, '', '{}', 0, 'deleted')");
  exec("INSERT INTO page_file_refs(page_id, ref_id) VALUES('p', '" + ref->ref_id + "')");
  EXPECT_EQ(retained(), true);
}

}  // namespace
}  // namespace pellora::storage::testing
