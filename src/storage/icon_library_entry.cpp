/*
 * Decides what a library entry may contain and reads entries back from the database. `json_read`
 * settles only the shape, that is the keys or the array length, while `valid()` checks ranges and
 * the fields that depend on each other. `library_entry` applies both to one stored row, and
 * `library_list` calls it for each id.
 */
#include "storage/icon_library_entry.h"

#include <array>
#include <cctype>
#include <cmath>

#include "storage/document.h"
#include "storage/icon_library_entry_emoji.h"
#include "storage/text.h"

namespace pellora::storage::icon_library {
namespace {

constexpr std::size_t kMaxNameScalars = 64;
constexpr std::uint32_t kMaxColumns = 8;
constexpr std::size_t kMaxFrames = 120;
constexpr std::uint32_t kMinDelayMs = 20;
constexpr std::uint64_t kMaxDelayMs = 30'000;  // each, and all together

// The order carries meaning: `json_read` matches an array's values to these keys by index, and the
// error text lists them in this order. The names must agree with `LibraryEntry::json_fields`.
constexpr std::array<std::string_view, 12> kKeys = {"id",      "name",   "assetId", "emoji",
                                                    "columns", "delays", "scale",   "x",
                                                    "y",       "tint",   "poster",  "revision"};

// C0 and C1 controls: U+0000 to U+001F, U+007F to U+009F.
bool has_control(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x20 || b == 0x7f)
      return true;
    // UTF-8 writes U+0080 to U+009F as the byte c2 followed by 80 to 9f. The second byte has to be
    // looked at, because c2 a0, the no-break space, is no control.
    if (b == 0xc2 && i + 1 < utf8.size()) {
      const auto next = static_cast<unsigned char>(utf8[i + 1]);
      if (next >= 0x80 && next <= 0x9f)
        return true;
    }
  }
  return false;
}

bool valid_name(std::string_view name) {
  // Trimming serves only the test for a blank name; the limit of 64 counts the name as given,
  // outer spaces included.
  return !text::trim(name).empty() && text::char_count(name) <= kMaxNameScalars &&
         !has_control(name);
}

bool valid_tint(const std::optional<std::string>& tint) {
  if (!tint || *tint == "auto")
    return true;
  // The length is counted in bytes: "#1a2B3c" passes in either letter case, the short form "#abc"
  // does not.
  if (tint->size() != 7 || (*tint)[0] != '#')
    return false;
  for (char c : tint->substr(1))
    if (!std::isxdigit(static_cast<unsigned char>(c)))
      return false;
  return true;
}

bool valid_timing(const LibraryEntry& e) {
  // An empty list has to fail here, since no poster index could be in range.
  if (e.delays.empty() || e.delays.size() > kMaxFrames || e.poster >= e.delays.size())
    return false;
  std::uint64_t total = 0;
  for (std::uint32_t delay : e.delays) {
    if (delay < kMinDelayMs || delay > kMaxDelayMs)
      return false;
    total += delay;
  }
  // The total is a limit of its own: 120 delays of 250 ms make exactly 30,000 and pass, while 120
  // of 251 ms make 30,120 and fail.
  return total <= kMaxDelayMs;
}

bool valid_picture(const LibraryEntry& e) {
  // An entry has either an asset or an emoji, never both and never neither. An emoji must also
  // carry one delay of 100, one column and no tint, so the default empty `delays` is refused.
  if (e.asset_id)
    return !e.emoji && is_content_id(*e.asset_id);
  return e.emoji && emoji::listed(*e.emoji) && e.delays == std::vector<std::uint32_t>{100} &&
         e.columns == 1 && !e.tint;
}

std::string unknown_key(const std::string& key) {
  std::string message = "unknown field `" + key + "`, expected one of ";
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    if (i)
      message += ", ";
    message += "`" + std::string(kKeys[i]) + "`";
  }
  return message;
}

}  // namespace

bool LibraryEntry::valid() const {
  // An empty id is accepted for an entry that has none yet. The comparisons are written so that a
  // NaN in `scale`, `x` or `y` makes them false and the entry invalid.
  return (id.empty() || valid_id(id)) && valid_name(name) && scale >= 0.25 && scale <= 3 &&
         std::abs(x) <= 0.75 && std::abs(y) <= 0.75 && columns >= 1 && columns <= kMaxColumns &&
         valid_timing(*this) && valid_tint(tint) && valid_picture(*this);
}

Status json_read(const json::Value& value, LibraryEntry& entry) {
  if (value.is_array()) {
    const auto& items = value.as_array();
    if (items.size() != kKeys.size())
      return fail("invalid length " + std::to_string(items.size()) + ", expected 12");
    json::Object object;
    // The array is turned into an object with the known keys, so both forms share `read_record`
    // and its type checks.
    for (std::size_t i = 0; i < kKeys.size(); ++i)
      object.emplace(kKeys[i], items[i]);
    return json::detail::read_record(json::Value(std::move(object)), entry);
  }
  if (value.is_object()) {
    for (const auto& [key, item] : value.as_object()) {
      bool known = false;
      for (auto k : kKeys)
        known = known || k == key;
      if (!known)
        return fail(unknown_key(key));
    }
  }
  return json::detail::read_record(value, entry);
}

void json_write(std::string& out, const LibraryEntry& entry) {
  json::detail::write_record(out, entry);
}

bool valid_id(std::string_view id) {
  return id == "legacy-emoji" || is_content_id(id);
}

Result<LibraryEntry> library_entry(Repository& repo, std::string_view id) {
  std::string stored;
  {
    auto row = repo.db.first_row("SELECT json FROM icon_library WHERE id = ?1", id);
    // The outer test catches a failed query, the inner one a query without a row.
    if (!row || !*row)
      return fail("图标已不存在");
    stored = (**row)->text(0);
  }
  auto entry = json::parse_as<LibraryEntry>(stored);
  if (!entry)
    return fail(std::move(entry).error());
  if (!entry->valid())
    return fail("图标配置无法读取");
  return entry;
}

Result<std::vector<LibraryEntry>> library_list(Repository& repo) {
  // The ids are collected first, so this select is finished before `library_entry` runs a query of
  // its own for each id.
  std::vector<std::string> ids;
  {
    auto select = repo.db.prepare("SELECT id FROM icon_library ORDER BY rowid");
    if (!select)
      return fail(select.error());
    PL_TRY(for_each_row(*select, [&](const Statement& row) { ids.push_back(row.text(0)); }));
  }
  std::vector<LibraryEntry> entries;
  for (const auto& id : ids) {
    auto entry = library_entry(repo, id);
    if (!entry)
      return fail(std::move(entry).error());
    entries.push_back(std::move(*entry));
  }
  return entries;
}

}  // namespace pellora::storage::icon_library
