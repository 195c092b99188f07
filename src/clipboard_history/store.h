// The clipboard history database: "clipboard-history/history.db" under the data root, its
// schema and migrations, recording with deduplication and eviction, listing and search, and
// reads of one entry. Every call runs on the blocking pool under the document store's lock;
// each write is one immediate transaction, so a failure leaves the history as it was.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/json_record.h"
#include "base/result.h"
#include "base/sha256.h"
#include "clipboard_history/derived.h"
#include "clipboard_history/formats.h"
#include "storage/sqlite.h"

namespace pellora::clipboard_history {
// The history shares the note store's SQLite connection, statement and transaction types.
namespace sql = ::pellora::storage;
}  // namespace pellora::clipboard_history

namespace pellora::clipboard_history::store {

inline constexpr std::int64_t kSchemaVersion = 2;
inline constexpr std::uint32_t kMaxListing = 5000;
inline constexpr std::size_t kMaxQueryScalars = 256;
// How much of each entry's text a listing carries, in scalars (SQLite's substr counts them).
inline constexpr std::size_t kListedTextScalars = 240;

struct Settings {
  std::uint32_t limit = 0;
  std::uint32_t count = 0;
  static constexpr auto json_fields() {
    return std::tuple{json::field("limit", &Settings::limit),
                      json::field("count", &Settings::count)};
  }
};

struct Entry {
  std::int64_t id = 0;
  std::string text;  // the first 240 characters
  derived::Kind kind = derived::Kind::text;
  std::vector<std::string> files;
  bool available = true;
  std::optional<std::array<std::uint32_t, 2>> dimensions;
  std::int64_t copied_at = 0;
  std::optional<std::int64_t> used_at;
  std::int64_t order = 0;
  static constexpr auto json_fields() {
    return std::tuple{json::field("id", &Entry::id),
                      json::field("text", &Entry::text),
                      json::field("kind", &Entry::kind),
                      json::field("files", &Entry::files),
                      json::field("available", &Entry::available),
                      json::field("dimensions", &Entry::dimensions),
                      json::field("copiedAt", &Entry::copied_at),
                      json::field("usedAt", &Entry::used_at),
                      json::field("order", &Entry::order)};
  }
};

enum class Restriction { not_requested, restricted };
constexpr auto json_names(Restriction) {
  return std::array{std::pair{Restriction::not_requested, std::string_view("notRequested")},
                    std::pair{Restriction::restricted, std::string_view("restricted")}};
}

struct Listing {
  std::optional<Restriction> restriction;  // left empty here; the window's listing fills it
  std::vector<Entry> entries;
  std::uint32_t limit = 0;
  std::uint32_t count = 0;  // all entries, not only the matches
  static constexpr auto json_fields() {
    return std::tuple{json::field("restriction", &Listing::restriction),
                      json::field("entries", &Listing::entries),
                      json::field("limit", &Listing::limit), json::field("count", &Listing::count)};
  }
};

// SHA-256 over the canonical pairs, each as (name length, name, bytes length, bytes) with the
// lengths as 64-bit little-endian numbers.
[[nodiscard]] Result<Digest> fingerprint(const formats::Snapshot& snapshot);

class History {
 public:
  // Opens, checks and migrates the database; a damaged, newer or foreign file is left exactly
  // as it was.
  [[nodiscard]] static Result<History> open(const std::filesystem::path& data_root);

  [[nodiscard]] Result<Listing> list(std::string_view query, std::uint32_t limit);
  // Records one capture at `now_ms`: a repeat of a stored entry moves it to the top.
  [[nodiscard]] Status record(const formats::Snapshot& snapshot, const derived::Derived& derived,
                              std::int64_t now_ms);
  // The entry's formats in ascending name order.
  [[nodiscard]] Result<formats::Snapshot> payload(std::int64_t id);
  [[nodiscard]] Result<std::optional<std::string>> thumbnail(std::int64_t id);
  [[nodiscard]] Result<Settings> settings();
  // Inside the caller's transaction.
  [[nodiscard]] Result<std::int64_t> next_order();
  [[nodiscard]] Status evict();

  sql::Db& db() { return db_; }

 private:
  explicit History(sql::Db db) : db_(std::move(db)) {}
  [[nodiscard]] Status migrate(std::int64_t version);
  [[nodiscard]] Result<std::optional<std::int64_t>> match(const formats::Canonical& canonical,
                                                          const Digest& digest);
  sql::Db db_;
};

// The history of one process: opened by the first use, and that outcome, an open database or
// its failure text, kept until the process ends. Used under the document store's lock.
class HistoryCell {
 public:
  [[nodiscard]] Result<History*> get(const std::filesystem::path& data_root);

 private:
  std::variant<std::monostate, History, std::string> state_;
};

// Registers the SQL function unicode_lower (deterministic, UTF-8, one argument).
[[nodiscard]] Status register_unicode_lower(sql::Db& db);

}  // namespace pellora::clipboard_history::store
