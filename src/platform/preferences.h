// Preference files: one JSON value of a fixed type per file in the data root ("updates.json",
// "link-prompt.json"), written compact and replaced atomically. They sit with the confined
// files because both features that keep one (updates, the link prompt) need them and neither
// may include the other. No state and no cache: callers keep the value and write it back.
//
// Reading tells a missing file (the caller's default) from a damaged one (the unreadable
// marker, which callers treat as a configuration error). A failed write leaves the old file
// and no temporary file behind. Blocking: run on a worker, or at start-up. Callers serialise
// their own writes; two writes at once each use their own temporary file and the later wins.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/json_record.h"
#include "platform/io_error.h"

namespace pellora::platform::preferences {

// What the file held before parsing: nothing there, something unusable, or its text.
struct Missing {};
struct Damaged {};
using Content = std::variant<Missing, Damaged, std::string>;

// Reads the file through the confined access, up to 64 KiB. Missing only when nothing at all
// stands at the path; a link there, even to a readable file, is unreadable.
Content read_content(const std::filesystem::path& path);
// False when the text cannot hold a value: the array form of a record is never accepted.
bool plausible(std::string_view text);
// Replaces the file with `text` through ".tmp" and six random letters or digits (mode 0600),
// flushed before the rename. The error names the temporary file.
fs::IoResult<void> write_text(const std::filesystem::path& path, std::string_view text);
// The same for `name` in the data root, reached through the confined access: no link on the
// way to the data root is followed, and a link at `name` is replaced, never written through.
fs::IoResult<void> write_text_in(const std::filesystem::path& data_root, std::string_view name,
                                 std::string_view text);

// The stored value, `fallback` when the file is missing, or none (unreadable).
template <class T>
std::optional<T> read(const std::filesystem::path& path, T fallback) {
  auto content = read_content(path);
  if (std::holds_alternative<Missing>(content))
    return fallback;
  const auto* text = std::get_if<std::string>(&content);
  if (text == nullptr || !plausible(*text))
    return std::nullopt;
  auto value = json::parse_as<T>(*text);
  if (!value)
    return std::nullopt;
  return std::move(*value);
}

template <class T>
fs::IoResult<void> write(const std::filesystem::path& path, const T& value) {
  return write_text(path, json::to_text(value));
}

template <class T>
fs::IoResult<void> write_in(const std::filesystem::path& data_root, std::string_view name,
                            const T& value) {
  return write_text_in(data_root, name, json::to_text(value));
}

}  // namespace pellora::platform::preferences
