// File references: local files attached to notes are not copied but registered by path. A
// reference id is the SHA-256 of the file's canonical path (its path key), so one path always
// has one id, whatever the file holds. Operations on the open repository, run in the store's
// runner; the referenced file itself is never touched.
#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include "base/json_record.h"
#include "base/result.h"
#include "platform/local_file.h"
#include "storage/repository.h"

namespace pellora::storage::files {

struct FileRef {
  std::string ref_id;
  std::string name;
  std::string path;
  bool available = false;
  bool operator==(const FileRef&) const = default;
  static constexpr auto json_fields() {
    return std::tuple{json::field("refId", &FileRef::ref_id), json::field("name", &FileRef::name),
                      json::field("path", &FileRef::path),
                      json::field("available", &FileRef::available)};
  }
};

// The reference of a canonical path (`available` true): its id is the SHA-256 of the path's
// bytes; refused when the final component is missing or either is not UTF-8.
[[nodiscard]] Result<FileRef> reference_for(std::string_view path_key);

// Registers (or renames) the accepted file and closes its descriptor; `available` is true.
[[nodiscard]] Result<FileRef> register_local(Repository& repo, platform::fs::LocalFile file);
// The stored reference with `available` false: reachability is the caller's to decide.
[[nodiscard]] Result<FileRef> stored_file(Repository& repo, std::string_view id);
// Whether any page, in any collection, references the id.
[[nodiscard]] Result<bool> has_retained_file(Repository& repo, std::string_view id);

}  // namespace pellora::storage::files
