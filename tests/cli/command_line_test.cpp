/*
 * Tests the command-line parser without starting the CLI. parse_args runs the parser with its
 * output captured, and the result holds either the parsed command in `cli` or an exit status. The
 * first test runs a table of accepted and refused lines; the second checks the values and defaults
 * that accepted lines produce.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace pellora::cli {
namespace {

Parsed parse_args(std::vector<const char*> args) {
  // The parser expects the program name first, as in a real argv, so the tables leave it out.
  args.insert(args.begin(), "pellora-cli");
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  auto parsed = parse(static_cast<int>(args.size()), args.data());
  ::testing::internal::GetCapturedStdout();
  ::testing::internal::GetCapturedStderr();
  return parsed;
}

TEST(CommandLine, UsageErrorsEndWithTwoAndHelpWithZero) {
  struct Case {
    std::vector<const char*> args;
    int status;  // -1: parsed
  };
  // Many rows come in pairs around a limit: 100 entries pass for list and 101 do not, 64 pass for
  // attachments and 65 do not. The largest 64-bit revision passes, while the next number is
  // refused rather than wrapped round to 0.
  const Case cases[] = {
      {{}, 2},
      {{"--version"}, 0},
      {{"-V"}, 0},
      {{"help"}, 0},
      {{"help", "read"}, 0},
      {{"read", "--help"}, 0},
      {{"status"}, -1},
      {{"status", "--json"}, -1},
      {{"--json", "status"}, -1},
      {{"--json"}, 2},
      {{"help", "bogus"}, 2},
      // help after a global option is still help, never a request
      {{"--json", "help"}, 0},
      {{"--json", "help", "read"}, 0},
      {{"--json", "help", "bogus"}, 2},
      {{"result", "--request-id", "a", "--instance", "b", "--expires-at", "1"}, -1},
      {{"result", "--request-id", "a", "--instance", "b", "--expires-at", "x"}, 2},
      {{"--request-id", "a", "status"}, 2},
      {{"--instance", "a", "status"}, 2},
      {{"--request-id", "a", "--instance", "b", "--expires-at", "1", "result"}, -1},
      {{"list", "--limit", "0"}, 2},
      {{"list", "--limit", "101"}, 2},
      {{"list", "--limit", "100", "--scope", "deleted"}, -1},
      {{"attachments", "--id", "p", "--limit", "65"}, 2},
      {{"attachments", "--id", "p", "--limit", "64"}, -1},
      {{"read", "--id", "p", "--scope", "archived"}, 2},
      {{"create"}, 2},
      {{"create", "--text", "a", "--stdin"}, 2},
      {{"create", "--stdin"}, -1},
      {{"task", "--id", "p", "--revision", "1", "--block", "b", "--checked", "yes"}, 2},
      {{"list", "--offset", "-1"}, 2},
      {{"list", "--offset", "0x10"}, 2},
      {{"list", "--limit", "+5"}, 2},
      {{"rename", "--id", "p", "--revision", "-1", "--title", "t"}, 2},
      {{"rename", "--id", "p", "--revision", "18446744073709551616", "--title", "t"}, 2},
      {{"rename", "--id", "p", "--revision", "18446744073709551615", "--title", "t"}, -1},
      {{"import-icon", "--path", "a.gif", "--name", "n", "--poster", "-1"}, 2},
      {{"result", "--request-id", "a", "--instance", "b", "--expires-at", "-1"}, 2},
      {{"edit-text", "--id", "p", "--revision", "1", "--block", "b", "--from", "-1", "--to", "0",
        "--text", "x"},
       2},
      // only --text takes a value that begins with a hyphen
      {{"create", "--title", "-x", "--text", "y"}, 2},
      {{"read", "--id", "--json"}, 2},
      {{"reorder", "--ids", "-a"}, 2},
      {{"create", "--title=-x", "--text", "y"}, -1},
      {{"create", "--title", "t", "--text", "--stdin"}, -1},
      {{"append", "--id", "p", "--text", "-", "--json"}, -1},
      {{"bogus"}, 2},
  };
  for (const auto& c : cases) {
    auto parsed = parse_args(c.args);
    // The arguments are joined again so that a failure names the row it came from.
    std::string line;
    for (auto* a : c.args)
      line += std::string(a) + " ";
    if (c.status < 0) {
      EXPECT_TRUE(parsed.cli) << line;
    } else {
      EXPECT_FALSE(parsed.cli) << line;
      EXPECT_EQ(parsed.status, c.status) << line;
    }
  }
}

TEST(CommandLine, ValuesLandWhereTheyBelong) {
  // "-x" is taken as the text although it looks like an option, and --json after it is still read
  // as a flag.
  auto p = parse_args({"create", "--text", "-x", "--json"});
  ASSERT_TRUE(p.cli);
  EXPECT_EQ(p.cli->command, "create");
  EXPECT_TRUE(p.cli->json);
  EXPECT_EQ(p.cli->input.text, "-x");
  EXPECT_EQ(p.cli->title, "");

  // One --paths takes several values up to the next option, and a second --paths adds to the list
  // instead of replacing it.
  p = parse_args(
      {"attach", "--id", "p", "--paths", "a.png", "b.pdf", "--paths", "c", "--as-files"});
  ASSERT_TRUE(p.cli);
  EXPECT_EQ(p.cli->paths, (std::vector<std::string>{"a.png", "b.pdf", "c"}));
  EXPECT_TRUE(p.cli->as_files);

  // The format was not given, so it falls back to "text". The revision is 2^64 - 1 and must arrive
  // without loss.
  p = parse_args({"replace", "--id", "p", "--revision", "18446744073709551615", "--stdin"});
  ASSERT_TRUE(p.cli);
  EXPECT_EQ(p.cli->replace_format, "text");
  EXPECT_EQ(p.cli->revision, 18446744073709551615u);

  // Without options the limit is 50, inside the accepted range of 1 to 100, and the scope is
  // "all".
  p = parse_args({"list"});
  ASSERT_TRUE(p.cli);
  EXPECT_EQ(p.cli->limit, 50u);
  EXPECT_EQ(p.cli->scope, "all");
}

}  // namespace
}  // namespace pellora::cli
