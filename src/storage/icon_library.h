// Saving and deleting icon library entries. A save from the settings window makes the entry the
// island icon, rewriting the appearance record in the same transaction under its revision
// check; deleting the entry that the island shows resets the island icon to "note". Both run in
// the store's runner with the store locked; a failure leaves neither row changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/json_record.h"
#include "base/result.h"
#include "storage/appearance.h"
#include "storage/icon_library_entry.h"
#include "storage/repository.h"

namespace pellora::storage::icon_library {

struct LibraryReceipt {
  std::optional<LibraryEntry> entry;
  appearance::Appearance appearance;
  static constexpr auto json_fields() {
    return std::tuple{json::field("entry", &LibraryReceipt::entry),
                      json::field("appearance", &LibraryReceipt::appearance)};
  }
};

inline constexpr std::size_t kMaxEntries = 60;
// A library save or delete that names an outdated appearance revision.
inline constexpr const char* kStaleAppearance = "外观已更新，请重试";

// `selection`, the appearance revision the caller saw, makes the entry the island icon; without
// it the appearance record is only read.
[[nodiscard]] Result<LibraryReceipt> persist_library(Repository& repo, LibraryEntry entry,
                                                     std::optional<std::uint64_t> selection);
[[nodiscard]] Result<LibraryReceipt> delete_library(Repository& repo, std::string_view id,
                                                    std::uint64_t revision);

}  // namespace pellora::storage::icon_library
