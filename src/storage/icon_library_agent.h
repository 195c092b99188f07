// Icon import for agents: a local animated GIF or WebP becomes a sprite sheet and a new entry
// of the user's icon library, which is not made the island icon. The caller holds the image
// import slot and one update-lease permit; the file is read and decoded before the store is
// locked, so no save waits for the decoding. A
// failure after the sheet was stored leaves that asset, which the same file names again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"
#include "storage/icon_library_entry.h"
#include "storage/icon_library_sheet.h"
#include "storage/store.h"

namespace pellora::storage::icon_library {

inline constexpr const char* kAnimationOnly = "请选择动态 WebP 或 GIF";
inline constexpr const char* kFramesNeeded = "素材需要至少两帧，静止帧必须在动画范围内";
inline constexpr const char* kNotSaved = "图标未保存";

// The frames of an animation of at least two, `poster` among them, laid out as a sheet.
[[nodiscard]] Result<LaidOutSheet> animation_sheet(std::string_view bytes, std::uint64_t poster);

// The steps under the store's lock: the sheet stored and the entry added.
[[nodiscard]] Result<LibraryEntry> add_animation(Repository& repo, const LaidOutSheet& laid_out,
                                                 const std::string& name, std::uint64_t poster);

// The whole import: opens and reads `path`, lays out its sheet, then adds it in the store.
[[nodiscard]] Result<LibraryEntry> agent_import_icon(Storage& store, std::string_view path,
                                                     const std::string& name, std::uint64_t poster);

}  // namespace pellora::storage::icon_library
