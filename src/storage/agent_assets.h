// Stored images exported as readable files in "cache/agent-images-v1", for agents and for
// dragging an image out of a note. The write is an atomic replace, skipped when the file
// already holds the same bytes; a failed export leaves no file or the previous whole one.
#pragma once

#include <string>
#include <string_view>

#include "base/json_record.h"
#include "base/result.h"
#include "storage/repository.h"
#include "storage/store.h"

namespace pellora::storage::agent_assets {

// The absolute path of the exported copy of `bytes`, the verified bytes of image `id`.
[[nodiscard]] Result<std::string> write_exported_image(Repository& repo, std::string_view id,
                                                       std::string_view bytes);
struct Exported {
  std::string path;
  std::string mime;
  std::uint64_t bytes = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  static constexpr auto json_fields() {
    return std::tuple{json::field("path", &Exported::path), json::field("mime", &Exported::mime),
                      json::field("bytes", &Exported::bytes),
                      json::field("width", &Exported::width),
                      json::field("height", &Exported::height)};
  }
};

// The exported, decoded image: read and written under the store's lock, decoded outside it.
[[nodiscard]] Result<Exported> export_image(Storage& store, std::string_view id);
// The exported path only, without decoding.
[[nodiscard]] Result<std::string> drag_out_export(Repository& repo, std::string_view id);

}  // namespace pellora::storage::agent_assets
