// The one appearance record of a data root: theme, material, the island icon and its motion,
// the closed island's sizes and the note font. Every window follows it. Reading JSON refuses
// unknown keys, needs the seven leading keys, gives the later ones their defaults and also takes
// the values as an array in key order; reading never validates, `valid` does.
//
// The store functions run in the store's runner, on the pool with the store locked. `WRITER`
// serialises every command that changes the record; it guards no data of its own.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_record.h"
#include "base/result.h"
#include "storage/page.h"
#include "storage/repository.h"

namespace pellora::storage::appearance {

enum class IconKind : std::uint8_t { builtin, animated, emoji, asset, library };

struct Icon {
  IconKind kind = IconKind::builtin;
  std::string value = "note";
  bool operator==(const Icon&) const = default;
};
Status json_read(const json::Value& value, Icon& icon);
void json_write(std::string& out, const Icon& icon);

struct Appearance {
  std::uint32_t version = 1;
  std::uint64_t revision = 0;
  Theme theme = Theme::dark;
  std::string material = "black";
  double opacity = 0.9;
  Icon icon;
  std::string icon_motion = "none";
  std::optional<std::string> icon_color;
  std::uint32_t icon_size = 24;
  std::string font_family;
  std::uint32_t font_size = 14;
  double compact_width = 248;
  double compact_height = 32;
  double side_length = 80;
  bool animations = true;
  double animation_speed = 1;
  double icon_speed = 1;
  // Set only by the fallback readers; never stored.
  std::optional<std::string> warning;

  bool valid() const;
  bool operator==(const Appearance&) const = default;
};
Status json_read(const json::Value& value, Appearance& record);
void json_write(std::string& out, const Appearance& record);

inline constexpr std::uint64_t kMaxRevision = 9'007'199'254'740'990;
inline constexpr std::string_view kUnreadable = "外观配置无法读取，暂用默认外观；便笺内容保留";
inline constexpr std::string_view kIconGone = "自定义图标无法读取，暂用默认图标；可重新导入";

// Held from the label check of a changing command until its events were sent.
inline std::mutex WRITER;

// The stored row: the default record without a row, the default with `kUnreadable` when the
// JSON doesn't read or isn't valid; the revision is always the row's column.
[[nodiscard]] Result<Appearance> stored_appearance(Repository& repo);
// The stored record with a missing custom icon replaced by the built-in note icon; a record that
// carries a warning rewrites "logs/appearance-error.txt". Writes nothing to the database.
[[nodiscard]] Result<Appearance> current_appearance(Repository& repo);
// The second step of a save: checks again, against the stored row, and writes `record` with
// the next revision, in one transaction. Answers the record as written.
[[nodiscard]] Result<Appearance> save_appearance(Repository& repo, Appearance record);
// Stores `record` as it stands, inside the caller's transaction; changes no revision.
[[nodiscard]] Status write_selection(Db& db, const Appearance& record);

}  // namespace pellora::storage::appearance
