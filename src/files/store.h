// Storing prepared attachments: pictures become image assets and image nodes, other files
// file references and file nodes, in request order. Runs under the document store's lock.
// What was stored before a failure stays stored; nothing is rolled back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/json_record.h"
#include "base/result.h"
#include "files/prepare.h"
#include "storage/files.h"
#include "storage/repository.h"

namespace pellora::files {

// The editor nodes and the file records of one request: {"nodes": [...], "files": [...]}, the
// answer of the receiving commands.
struct Input {
  json::Array nodes;
  std::vector<storage::files::FileRef> files;
  static constexpr auto json_fields() {
    return std::tuple{json::field("nodes", &Input::nodes), json::field("files", &Input::files)};
  }
};

// The image node of a picture `width` × `height` pixels stored as `asset_id`; the alt text is
// the file name of `path`, or "图片" when that is not UTF-8.
json::Value image_node(std::string_view asset_id, std::string_view path, std::uint32_t width,
                       std::uint32_t height);

[[nodiscard]] Result<Input> store(storage::Repository& repo, std::vector<Attachment>& attachments);

}  // namespace pellora::files
