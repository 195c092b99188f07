// Sprite sheets of animated icons: every frame in one 128 × 128 cell of one PNG, eight cells to a
// row, the content box of all frames together centred in each cell with its longer side 112
// pixels. The sheet is stored as a private icon asset and described in `icon_sheets`.
// `frame_list` and `lay_out_sheet` are pure and run before the store is locked; `store_sheet`
// runs in the store's runner with the store locked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_record.h"
#include "base/result.h"
#include "image/animation.h"
#include "storage/assets.h"
#include "storage/repository.h"

namespace pellora::storage::icon_library {

struct Sheet {
  std::string asset_id;
  std::uint32_t columns = 1;
  std::vector<std::uint32_t> delays;
  bool operator==(const Sheet&) const = default;
  static constexpr auto json_fields() {
    return std::tuple{json::field("assetId", &Sheet::asset_id),
                      json::field("columns", &Sheet::columns),
                      json::field("delays", &Sheet::delays)};
  }
};
// Exactly the three keys, or the three values as an array; errors name "struct Sheet".
Status json_read(const json::Value& value, Sheet& sheet);
void json_write(std::string& out, const Sheet& sheet);

inline constexpr std::size_t kMaxAnimationFile = 8'388'608;
inline constexpr const char* kAnimationFileSize = "图标素材须在 8 MB 以内";

// The frames of an animation file (GIF, WebP), or the one frame of 100 ms of a still image or
// a static SVG, each at most 256 pixels a side.
[[nodiscard]] Result<std::vector<image::Frame>> frame_list(std::string_view bytes);

// A sheet drawn and encoded, with its description, not yet stored.
struct LaidOutSheet {
  Sheet sheet;
  PreparedImage image;
};

// Lays the frames out and encodes the sheet.
[[nodiscard]] Result<LaidOutSheet> lay_out_sheet(const std::vector<image::Frame>& frames);

// Stores the sheet as a private icon and answers its description.
[[nodiscard]] Result<Sheet> store_sheet(Repository& repo, const LaidOutSheet& laid_out);

// The description stored for `asset_id` in `icon_sheets`.
[[nodiscard]] Result<Sheet> stored_sheet(Repository& repo, std::string_view asset_id);

}  // namespace pellora::storage::icon_library
