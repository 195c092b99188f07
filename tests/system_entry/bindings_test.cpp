/*
 * Parses shortcut bindings from JSON, then writes and loads them through a data root on disk. The
 * parsing tests use read_text alone, while the file tests pass a fresh directory to write_bindings
 * and load_bindings. Loading reports file, absent or unreadable, and wherever nothing could be
 * read the output is expected to equal a default Bindings.
 */
#include "system_entry/bindings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/json_record.h"
#include "support/temp_dir.h"

namespace pellora::system_entry {
namespace {

// The optional lets a test compare the outcome directly with a Bindings value; a refused text
// gives nullopt, which equals none.
std::optional<Bindings> read_text(std::string_view text) {
  auto parsed = json::parse_as<Bindings>(text);
  if (!parsed)
    return std::nullopt;
  return *parsed;
}

TEST(BindingsFile, ReadsTheObjectAndTheArrayForm) {
  EXPECT_EQ(read_text(R"({"reveal":"Alt+F1","collect":"","clipboard":"Alt+F3"})"),
            (Bindings{"Alt+F1", "", "Alt+F3"}));
  // Keys may come in any order, and a missing clipboard takes its default. The empty collect above
  // stays empty: it is a value, not a gap to fill.
  EXPECT_EQ(read_text(R"({"collect":"Alt+F2","reveal":"Alt+F1"})"),
            (Bindings{"Alt+F1", "Alt+F2", kDefaultClipboard}));
  EXPECT_EQ(read_text(R"(["Alt+F1","Alt+F2"])"), (Bindings{"Alt+F1", "Alt+F2", kDefaultClipboard}));
  EXPECT_EQ(read_text(R"(["Alt+F1","Alt+F2","Alt+F3"])"), (Bindings{"Alt+F1", "Alt+F2", "Alt+F3"}));
}

// In turn: collect missing, an unknown key, reveal given twice, a number for a string, an array
// too short, an array too long, and a bare string.
TEST(BindingsFile, RefusesOtherShapes) {
  for (const char* text : {
           R"({"reveal":"Alt+F1"})",
           R"({"reveal":"Alt+F1","collect":"","extra":""})",
           R"({"reveal":"Alt+F1","collect":"","reveal":"Alt+F2"})",
           R"({"reveal":1,"collect":""})",
           R"(["Alt+F1"])",
           R"(["a","b","c","d"])",
           R"("Alt+F1")",
       }) {
    EXPECT_FALSE(read_text(text)) << text;
  }
}

TEST(BindingsFile, WritesCompactInKeyOrderAndLoadsBack) {
  testing::TempDir dir;
  // The quotes in the last value must be escaped on writing and restored on loading.
  Bindings b{"Super+Alt+F1", "", "Ctrl+\"Q\""};
  ASSERT_TRUE(write_bindings(dir.path(), b));
  std::ifstream in(dir / kBindingsFile);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), R"({"reveal":"Super+Alt+F1","collect":"","clipboard":"Ctrl+\"Q\""})");
  Bindings loaded;
  EXPECT_EQ(load_bindings(dir.path(), loaded), Loaded::file);
  EXPECT_EQ(loaded, b);
}

TEST(BindingsFile, AMissingFileIsAbsentAndADamagedOneIsLeftInPlace) {
  testing::TempDir dir;
  Bindings loaded;
  EXPECT_EQ(load_bindings(dir.path(), loaded), Loaded::absent);
  EXPECT_EQ(loaded, Bindings{});
  // This is valid JSON; the unknown key alone makes it unreadable.
  std::ofstream(dir / kBindingsFile) << R"({"reveal":"","collect":"","more":""})";
  EXPECT_EQ(load_bindings(dir.path(), loaded), Loaded::unreadable);
  EXPECT_EQ(loaded, Bindings{});
  EXPECT_TRUE(std::filesystem::exists(dir / kBindingsFile));
}

TEST(BindingsFile, APlantedLinkIsNeitherReadNorWrittenThrough) {
  testing::TempDir dir;
  const auto outside = dir / "outside.json";
  // The text is a complete, valid object, so the refusal to load it must come from the link and
  // not from the content.
  const std::string foreign = R"({"reveal":"Alt+F1","collect":"","clipboard":""})";
  std::ofstream(outside) << foreign;
  std::filesystem::create_directory(dir / "root");
  std::filesystem::create_symlink(outside, dir / "root" / kBindingsFile);
  // A second link waits at the temporary name, so a write that opened either name and followed it
  // would change the outside file.
  std::filesystem::create_symlink(outside, dir / "root/system-bindings.tmp");
  Bindings loaded;
  EXPECT_EQ(load_bindings(dir / "root", loaded), Loaded::unreadable);
  EXPECT_EQ(loaded, Bindings{});

  ASSERT_TRUE(write_bindings(dir / "root", Bindings{}));
  std::ifstream in(outside);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), foreign);
  // The same name loads now, so the write put a real file where the link was.
  EXPECT_EQ(load_bindings(dir / "root", loaded), Loaded::file);
  EXPECT_EQ(loaded, Bindings{});
}

}  // namespace
}  // namespace pellora::system_entry
