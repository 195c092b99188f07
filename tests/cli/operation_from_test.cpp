#include "cli/operation_from.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace pellora::cli {
namespace {

using testing::TempDir;

Result<std::string> from_file(const std::string& bytes, std::size_t limit = kTextLimit) {
  TempDir dir;
  testing::write_file(dir / "in.txt", bytes);
  Input input;
  input.file = (dir / "in.txt").string();
  return read_limit(input, limit);
}

TEST(Input, LimitsAreInclusiveAndTextMustBeUtf8) {
  EXPECT_TRUE(from_file(std::string(kTextLimit, 'a')));
  EXPECT_EQ(from_file(std::string(kTextLimit + 1, 'a')).error(), "Input exceeds size limit");
  EXPECT_TRUE(from_file(std::string(kJsonLimit, 'a'), kJsonLimit));
  EXPECT_EQ(from_file("\xff").error(), "Expected UTF-8 text");
  EXPECT_EQ(*from_file("\xEF\xBB\xBF\xEF\xBB\xBFhi\xEF\xBB\xBF\r\n"), "hi\xEF\xBB\xBF\r\n");
  Input text;
  text.text = "\xEF\xBB\xBFkept";
  EXPECT_EQ(*read_limit(text, kTextLimit), "\xEF\xBB\xBFkept");
  text.text = "\xED\xA0\xBD";  // half of a surrogate pair
  EXPECT_EQ(read_limit(text, kTextLimit).error(), "Expected UTF-8 text");
  Input missing;
  missing.file = "/nonexistent/pellora-input";
  EXPECT_EQ(read_limit(missing, kTextLimit).error(), "No such file or directory (os error 2)");
}

TEST(Input, StandardInputIsReadUnderTheLimit) {
  for (auto [bytes, ok] : {std::pair{std::string(kTextLimit, 'a'), true},
                           std::pair{std::string(kTextLimit + 1, 'a'), false}}) {
    TempDir dir;
    testing::write_file(dir / "stdin", "\xEF\xBB\xBF" + bytes);
    int fd = ::open((dir / "stdin").c_str(), O_RDONLY | O_CLOEXEC);
    Input input;
    input.stdin = true;
    // The BOM counts toward the limit as read; only then is it removed.
    auto text = read_limit(input, kTextLimit + 3, fd);
    ::close(fd);
    ASSERT_EQ(text.has_value(), ok);
    if (ok) {
      EXPECT_EQ(*text, bytes);
    }
  }
}

TEST(Input, PathsBecomeAbsoluteWithoutTheFileSystem) {
  char cwd[4096];
  ASSERT_TRUE(::getcwd(cwd, sizeof cwd));
  EXPECT_EQ(*protocol_path("rel.png"), std::string(cwd) + "/rel.png");
  EXPECT_EQ(*protocol_path("/a//./b/../c/"), "/a/b/../c/");
  EXPECT_EQ(protocol_path("").error(), "cannot make an empty path absolute");
  EXPECT_EQ(protocol_path("/a/\xff").error(), "Expected a UTF-8 file path");
}

TEST(Input, PlainTextBecomesParagraphs) {
  EXPECT_EQ(json::write(text_document("a\r\nb\rc\n")),
            R"({"content":[{"content":[{"text":"a","type":"text"}],"type":"paragraph"},)"
            R"({"content":[{"text":"b","type":"text"}],"type":"paragraph"},)"
            R"({"content":[{"text":"c","type":"text"}],"type":"paragraph"},)"
            R"({"type":"paragraph"}],"type":"doc"})");
  EXPECT_EQ(json::write(text_document("")), R"({"content":[{"type":"paragraph"}],"type":"doc"})");
}

TEST(Input, OperationsCarryTheirFields) {
  Cli cli;
  cli.command = "edit-text";
  cli.id = "p";
  cli.revision = 7;
  cli.block = "b";
  cli.from = 1;
  cli.to = 2;
  cli.input.text = "x";
  EXPECT_EQ(operation_from(cli)->encode(),
            R"({"type":"editText","id":"p","revision":7,"block":"b","from":1,"to":2,"text":"x"})");
  cli = Cli{};
  cli.command = "replace-block";
  cli.input.text = "{\"type\": \"paragraph\"";
  EXPECT_FALSE(operation_from(cli));
  cli.command = "result";
  EXPECT_EQ(operation_from(cli).error(),
            "result requires original --request-id, --instance and --expires-at");
  cli = Cli{};
  cli.command = "task";
  cli.checked = "false";
  EXPECT_EQ(operation_from(cli)->field("checked"), json::Value(false));
}

}  // namespace
}  // namespace pellora::cli
