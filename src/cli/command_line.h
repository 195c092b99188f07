// The companion's command line: global options, 23 subcommands and their options, declared to
// the argument parser, and the parsed result as one plain record. Parsing prints help, version
// and usage errors itself; nothing here touches the application.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pellora::cli {

inline constexpr const char* kName = "pellora-cli";
inline constexpr const char* kVersion = "0.1.0";

// Exactly one of the three is given wherever a subcommand reads input.
struct Input {
  std::optional<std::string> text;
  std::optional<std::string> file;
  bool stdin = false;
};

struct Cli {
  bool json = false;
  std::optional<std::string> request_id;
  std::optional<std::string> instance;
  std::optional<std::uint64_t> expires_at;

  std::string command;  // the subcommand's name, "edit-text" and so on
  // The options of every subcommand; each subcommand sets only its own.
  std::string id, query, title, name, block, asset, path;
  std::string scope = "all";
  std::string read_format = "json";     // "json" | "text"; steers output only
  std::string replace_format = "text";  // "text" | "document"; steers the conversion
  std::string checked;                  // "true" | "false"
  std::uint64_t revision = 0;
  std::uint64_t poster = 0;
  std::uint32_t offset = 0;
  std::uint32_t limit = 50;
  std::uint32_t from = 0;
  std::uint32_t to = 0;
  std::vector<std::string> paths;
  std::vector<std::string> ids;
  bool as_files = false;
  Input input;
};

// The parsed command line, or the exit status to end with: 0 after help or version, 2 after
// a usage error (and for no arguments at all, with the help on standard error).
struct Parsed {
  std::optional<Cli> cli;
  int status = 0;
};
Parsed parse(int argc, const char* const* argv);

}  // namespace pellora::cli
