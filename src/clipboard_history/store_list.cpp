// Reads of the history: the listing with its search, one entry's formats and thumbnail, and
// the settings row.
#include "base/utf8.h"
#include "clipboard_history/store.h"
#include "clipboard_history/text.h"

namespace pellora::clipboard_history::store {
namespace {

// Narrows SQLite's signed 64-bit integers. A stored 4294967296 is reported as an error, where a
// bare cast would turn it into 0.
Result<std::uint32_t> count_value(std::int64_t value) {
  if (value < 0 || value > std::int64_t{UINT32_MAX}) {
    return fail("integer out of range: " + std::to_string(value));
  }
  return static_cast<std::uint32_t>(value);
}

// Reads columns by position, so the numbers here must follow the SELECT in History::list. The text
// is copied because a view lasts only until the next step.
Result<Entry> entry_of(const sql::Statement& row) {
  Entry entry;
  entry.id = row.integer(0);
  entry.text = std::string(row.view(1));
  entry.copied_at = row.integer(2);
  entry.used_at = row.optional_integer(3);
  entry.order = row.integer(4);
  // A kind this version does not know lists as text.
  entry.kind = derived::kind_named(row.view(5)).value_or(derived::Kind::text);
  // The column holds a JSON array of strings. Text that does not parse fails the entry, and with
  // it the whole listing.
  auto files = json::parse_as<std::vector<std::string>>(row.view(6));
  if (!files)
    return fail(files.error());
  entry.files = std::move(*files);
  auto width = row.optional_integer(7);
  auto height = row.optional_integer(8);
  // Dimensions are given only when both sides are stored; one alone counts as none.
  if (width && height) {
    auto w = count_value(*width);
    auto h = count_value(*height);
    if (!w)
      return fail(w.error());
    if (!h)
      return fail(h.error());
    entry.dimensions = std::array{*w, *h};
  }
  return entry;
}

}  // namespace

// Returns the matching entries, highest sort_order first, along with the configured limit and the
// total count. The limit argument only caps the rows returned and is not the limit reported back.
Result<Listing> History::list(std::string_view query, std::uint32_t limit) {
  // Zero is refused, not read as unlimited. The query's length is counted in scalars, after its
  // UTF-8 has been checked.
  if (limit == 0 || limit > kMaxListing || !utf8::valid(query) ||
      text::scalar_count(query) > kMaxQueryScalars) {
    return fail("历史查询超出范围");
  }
  auto current = settings();
  if (!current)
    return fail(current.error());
  // An empty query matches everything. instr looks for the query literally, so a percent sign has
  // no special meaning as it would with LIKE. The search covers the full text while only its
  // beginning is returned, so a match may lie outside the text shown.
  auto rows = db_.prepare(
      "SELECT id,substr(text,1,?3),copied_at,used_at,sort_order,kind,files,width,height "
      "FROM entries WHERE ?1='' OR instr(unicode_lower(text),unicode_lower(?1))>0 "
      "ORDER BY sort_order DESC LIMIT ?2");
  if (!rows)
    return fail(rows.error());
  rows->bind(1, query).bind(2, std::int64_t{limit}).bind(3, std::int64_t{kListedTextScalars});
  Listing listing{.limit = current->limit, .count = current->count};
  PL_TRY(sql::for_each_row(*rows, [&](const sql::Statement& row) -> Status {
    auto entry = entry_of(row);
    if (!entry)
      return fail(entry.error());
    listing.entries.push_back(std::move(*entry));
    return {};
  }));
  return listing;
}

Result<formats::Snapshot> History::payload(std::int64_t id) {
  // Checked separately so that a missing entry is an error, while an entry with no formats gives
  // an empty snapshot.
  auto exists = db_.prepare("SELECT id FROM entries WHERE id=?1");
  if (!exists)
    return fail(exists.error());
  auto found = exists->bind(1, id).step();
  if (!found)
    return fail(found.error());
  if (!*found)
    return fail("历史记录已不存在");
  auto rows = db_.prepare("SELECT name,bytes FROM formats WHERE entry_id=?1 ORDER BY name");
  if (!rows)
    return fail(rows.error());
  rows->bind(1, id);
  formats::Snapshot snapshot;
  PL_TRY(sql::for_each_row(*rows, [&](const sql::Statement& row) {
    snapshot.formats.push_back({std::string(row.view(0)), std::string(row.view(1))});
  }));
  return snapshot;
}

// Having no thumbnail is a success with an empty optional, and an unknown id gives the same
// answer; only database failures are errors.
Result<std::optional<std::string>> History::thumbnail(std::int64_t id) {
  auto rows = db_.prepare("SELECT png FROM thumbnails WHERE entry_id=?1");
  if (!rows)
    return fail(rows.error());
  auto row = rows->bind(1, id).step();
  if (!row)
    return fail(row.error());
  if (!*row)
    return std::optional<std::string>();
  return std::optional<std::string>(std::string(rows->view(0)));
}

// Reads the limit and the count in one statement, so both describe the same state of the database.
Result<Settings> History::settings() {
  auto rows =
      db_.prepare("SELECT max_entries,(SELECT count(*) FROM entries) FROM config WHERE id=1");
  if (!rows)
    return fail(rows.error());
  auto row = rows->step();
  if (!row)
    return fail(row.error());
  // The first migration inserts this row, so its absence is an error and no default is
  // substituted.
  if (!*row)
    return fail("历史设置缺失");
  auto limit = count_value(rows->integer(0));
  auto count = count_value(rows->integer(1));
  if (!limit)
    return fail(limit.error());
  if (!count)
    return fail(count.error());
  return Settings{*limit, *count};
}

}  // namespace pellora::clipboard_history::store
