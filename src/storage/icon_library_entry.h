// One entry of the icon library: an emoji, or an imported picture laid out as a sprite sheet of
// animation frames, with its timing, placement, tint and poster frame. The JSON form writes every
// key in a fixed order, absent values as null; reading refuses unknown keys and also takes the
// twelve values as an array in key order. Reading does not validate: every read of a stored row
// validates afterwards and every save first.
//
// The reads run in the store's runner, on the pool with the store locked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "base/json_record.h"
#include "base/result.h"
#include "storage/repository.h"

namespace pellora::storage::icon_library {

struct LibraryEntry {
  std::string id;
  std::string name;
  std::optional<std::string> asset_id;
  std::optional<std::string> emoji;
  std::uint32_t columns = 1;
  std::vector<std::uint32_t> delays;
  double scale = 1;
  double x = 0;
  double y = 0;
  std::optional<std::string> tint;
  std::uint64_t poster = 0;
  std::uint64_t revision = 0;

  bool valid() const;
  bool operator==(const LibraryEntry&) const = default;

  static constexpr auto json_fields() {
    using E = LibraryEntry;
    return std::tuple{json::field("id", &E::id),
                      json::field("name", &E::name),
                      json::field("assetId", &E::asset_id),
                      json::field("emoji", &E::emoji),
                      json::field("columns", &E::columns),
                      json::field("delays", &E::delays),
                      json::field("scale", &E::scale),
                      json::field("x", &E::x),
                      json::field("y", &E::y),
                      json::field("tint", &E::tint),
                      json::field("poster", &E::poster),
                      json::field("revision", &E::revision)};
  }
};

Status json_read(const json::Value& value, LibraryEntry& entry);
void json_write(std::string& out, const LibraryEntry& entry);

// "legacy-emoji", or exactly 64 characters of 0-9 and a-f.
bool valid_id(std::string_view id);

// The stored entry, validated: "图标已不存在" when there is no such row or the query failed,
// the JSON reader's text when it doesn't read, "图标配置无法读取" when it is invalid.
[[nodiscard]] Result<LibraryEntry> library_entry(Repository& repo, std::string_view id);
// Every entry in the order of first creation; the first unreadable one fails the whole list.
[[nodiscard]] Result<std::vector<LibraryEntry>> library_list(Repository& repo);

}  // namespace pellora::storage::icon_library
