// The file operations of the image store, as one small seam: the store names what it needs of
// a folder below the data root and the confined file access supplies it. Tests wrap the real
// folders to watch the order of writes, flushes and commits.
//
// Every call blocks on the file system (the store's runner, on the pool). Failures carry the
// system's error text. A failed write leaves the old entry, or none, never a part.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace pellora::storage {

class AssetFolder {
 public:
  virtual ~AssetFolder() = default;
  // True when `name` is a regular file, examined without following a link.
  virtual Result<bool> is_regular(std::string_view name) = 0;
  // The bytes of a regular file of at most `limit` bytes; none when missing, a link, another
  // kind of entry or larger.
  virtual Result<std::optional<std::string>> read(std::string_view name, std::uint64_t limit) = 0;
  // Replaces `name` atomically: a temporary file, flushed, renamed over it.
  virtual Status write(std::string_view name, std::string_view bytes) = 0;
  // Makes the folder's entries durable, so that a rename survives a power cut.
  virtual Status flush() = 0;
};

class AssetFiles {
 public:
  virtual ~AssetFiles() = default;
  // root/`folder` (such as "assets" or "cache/note-images-v1/1024"), reached without
  // following links; with `create`, missing folders are made with mode 0700.
  virtual Result<std::unique_ptr<AssetFolder>> open(const std::filesystem::path& root,
                                                    std::string_view folder, bool create) = 0;
};

// The folders of the confined file access; stateless, shared by every store.
AssetFiles& confined_files();

}  // namespace pellora::storage
