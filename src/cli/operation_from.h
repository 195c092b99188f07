// Turning the parsed command line into the one operation it sends: reading input text under its
// byte limit, making paths absolute, and building a document from plain text. Runs before any
// directory, lock or connection is touched; a failure here is the sentence of a local
// "invalidInput" answer.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"
#include "cli/command_line.h"
#include "protocol/operation.h"

namespace pellora::cli {

inline constexpr std::size_t kTextLimit = 524'288;    // plain text, bytes
inline constexpr std::size_t kJsonLimit = 2'097'152;  // document JSON, bytes

// The input's text, at most `limit` bytes of UTF-8, leading U+FEFF removed from files and
// standard input. `stdin_fd` stands for standard input.
[[nodiscard]] Result<std::string> read_limit(const Input& input, std::size_t limit,
                                             int stdin_fd = 0);
// `path` made absolute against the working directory without touching the file system.
[[nodiscard]] Result<std::string> protocol_path(const std::filesystem::path& path);
// One paragraph per line (CR LF and CR count as LF), as a complete document.
json::Value text_document(std::string_view text);

[[nodiscard]] Result<protocol::Operation> operation_from(const Cli& cli, int stdin_fd = 0);

}  // namespace pellora::cli
