// Private icons: icon files turned into small PNG images that the island can show, stored as
// content-addressed image assets and listed in `icon_assets`. `normalize_icon` is pure and
// runs on any thread; `read_icon` runs in the store's runner, on the pool with the store locked.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "image/decoder.h"
#include "image/format.h"
#include "storage/repository.h"

namespace pellora::storage::appearance {

// Icon files are 1 byte to 2 MiB.
inline constexpr std::size_t kMaxIconFile = 2'097'152;
inline constexpr const char* kIconFileSize = "图标文件须在 2 MiB 以内";
// The larger side of a normalised icon.
inline constexpr std::uint32_t kIconSide = 256;

// A raster image, or a static SVG of the restricted subset, as a PNG whose larger side is 256
// pixels; or the user's sentence that says why not.
[[nodiscard]] Result<std::string> normalize_icon(std::string_view bytes);

// The header of a raster that note images may be (PNG, JPEG, WebP, BMP); none when it can't be
// read or the format is another.
std::optional<image::Header> raster_header(image::Format format, std::string_view bytes);

// The bytes of an imported private icon asset (at most 4 MiB), verified against its row.
[[nodiscard]] Result<std::string> read_icon(Repository& repo, std::string_view id);

// Registers a stored asset as a private icon; idempotent.
[[nodiscard]] Status register_icon(Repository& repo, std::string_view asset_id);

}  // namespace pellora::storage::appearance
