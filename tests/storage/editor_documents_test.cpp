// Documents saved by the web editor (written by its tests into tests/data/editor/) must pass the
// host's validator; those under refused/ record editor output that the validator refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/json.h"
#include "storage/document.h"

namespace pellora::storage::testing {
namespace {

namespace fs = std::filesystem;

// Without the variable the path is relative, so the tests must then run from the directory that
// holds tests/data.
fs::path editor_data() {
  const char* root = std::getenv("PELLORA_TEST_DATA");
  return fs::path(root ? root : "tests/data") / "editor";
}

// Reads the bytes unchanged. Text that doesn't parse is recorded as a failure, and the caller goes
// on with a default value.
json::Value read_json(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto value = json::parse(text);
  EXPECT_TRUE(value.has_value()) << path;
  return value ? *value : json::Value();
}

Result<IdSet> validate_document(json::Value document) {
  // The id, version, revision and title are fixed and acceptable, so the outcome depends on the
  // document alone.
  return validate(Page{"editor-fixture", 1, 1, "", std::move(document)});
}

TEST(EditorDocuments, SavedDocumentsPassTheValidator) {
  int seen = 0;
  for (const auto& entry : fs::directory_iterator(editor_data())) {
    // This also passes over the refused/ directory, which the iterator lists as an entry but
    // doesn't enter.
    if (entry.path().extension() != ".json")
      continue;
    ++seen;
    auto result = validate_document(read_json(entry.path()));
    EXPECT_TRUE(result.has_value()) << entry.path().filename() << ": " << result.error();
  }
  // Without a minimum, an empty directory would let the test pass with nothing checked.
  EXPECT_GE(seen, 5);
}

TEST(EditorDocuments, UnconvertedOutputIsRefusedWithItsMessage) {
  int seen = 0;
  for (const auto& entry : fs::directory_iterator(editor_data() / "refused")) {
    ++seen;
    const json::Value record = read_json(entry.path());
    const auto& object = record.as_object();
    auto result = validate_document(object.at("document"));
    // Must stop here when a document is accepted, as the next line reads an error that wouldn't
    // exist.
    ASSERT_FALSE(result.has_value()) << entry.path().filename();
    EXPECT_EQ(result.error(), object.at("message").as_string()) << entry.path().filename();
  }
  EXPECT_GE(seen, 1);
}

TEST(EditorDocuments, ImagesReachTheAssetSet) {
  auto result = validate_document(read_json(editor_data() / "images.json"));
  ASSERT_TRUE(result.has_value()) << result.error();
  // The set must hold this one id and no other; the two literals join into 64 hex digits.
  EXPECT_EQ(*result, IdSet{std::string("0123456789abcdef0123456789abcdef0123456789abcdef01234567"
                                       "89abcdef")});
}

}  // namespace
}  // namespace pellora::storage::testing
