// The three shortcut texts and their file "system-bindings.json" in the data root.
//
// The file is one compact object {"reveal", "collect", "clipboard"} in that order. Reading
// needs "reveal" and "collect", defaults "clipboard", and refuses any other key; the array form
// [reveal, collect(, clipboard)] reads the same. Blocking file calls: run on the pool, or on the
// main thread once at start-up.
#pragma once

#include <filesystem>
#include <string>

#include "base/json.h"
#include "base/result.h"

namespace pellora::system_entry {

inline constexpr const char* kDefaultClipboard = "Ctrl+Backquote";
inline constexpr const char* kBindingsFile = "system-bindings.json";

struct Bindings {
  std::string reveal = "Super+Alt+F9";
  std::string collect = "Super+Alt+F10";
  std::string clipboard = kDefaultClipboard;
  bool operator==(const Bindings&) const = default;
};

pellora::Status json_read(const json::Value& value, Bindings& out);
void json_write(std::string& out, const Bindings& bindings);

// What loading found: the file's bindings, nothing there (defaults), or an unreadable file.
enum class Loaded { file, absent, unreadable };
Loaded load_bindings(const std::filesystem::path& data_root, Bindings& out);

// Both go through the data root's confined access: a link or a foreign kind of file at the
// name is never followed; loading counts it as unreadable, writing replaces the entry itself.
// The write is a flushed temporary file renamed over the old one; the error is the file
// system's text.
[[nodiscard]] pellora::Status write_bindings(const std::filesystem::path& data_root,
                                             const Bindings& b);

}  // namespace pellora::system_entry
