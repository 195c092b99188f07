// Recording a capture: a repeated copy (equal canonical formats) moves its entry to the top,
// anything else becomes a new entry; then the oldest entries past the limit go.
#include <limits>

#include "clipboard_history/store.h"

namespace pellora::clipboard_history::store {
namespace {

// Feeds the length as eight bytes, low byte first, so 258 goes in as 02 01 and six zeros whatever
// the width of std::size_t. Another width or order would give new digests that no longer find the
// stored entries.
void hash_length(Sha256& hash, std::size_t length) {
  char bytes[8];
  for (int i = 0; i < 8; ++i)
    bytes[i] = static_cast<char>((std::uint64_t{length} >> (8 * i)) & 0xFF);
  hash.update(std::string_view(bytes, 8));
}

std::string_view digest_bytes(const Digest& digest) {
  return {reinterpret_cast<const char*>(digest.data()), digest.size()};
}

std::optional<std::int64_t> dimension(std::optional<std::uint32_t> side) {
  if (!side)
    return std::nullopt;
  return std::int64_t{*side};
}

}  // namespace

// A length goes in before each name and each byte block. Without it, name "ab" with bytes "c"
// would hash like name "a" with bytes "bc".
Result<Digest> fingerprint(const formats::Snapshot& snapshot) {
  auto canonical = snapshot.canonical();
  if (!canonical)
    return fail(canonical.error());
  Sha256 hash;
  for (const auto& pair : *canonical) {
    hash_length(hash, pair.name.size());
    hash.update(pair.name);
    hash_length(hash, pair.bytes.size());
    hash.update(pair.bytes);
  }
  return hash.finish();
}

// An equal digest only picks candidates; the canonical formats are then compared in full, so
// different contents that share a digest stay separate entries. An empty optional means no match,
// which `record` tells apart from an error.
Result<std::optional<std::int64_t>> History::match(const formats::Canonical& canonical,
                                                   const Digest& digest) {
  auto candidates = db_.prepare("SELECT id FROM entries WHERE fingerprint=?1");
  if (!candidates)
    return fail(candidates.error());
  candidates->bind_blob(1, digest_bytes(digest));
  std::vector<std::int64_t> ids;
  PL_TRY(sql::for_each_row(*candidates,
                           [&](const sql::Statement& row) { ids.push_back(row.integer(0)); }));
  for (auto id : ids) {
    auto stored = payload(id);
    if (!stored)
      return fail(stored.error());
    auto stored_canonical = stored->canonical();
    if (!stored_canonical)
      return fail(stored_canonical.error());
    if (*stored_canonical == canonical)
      return std::optional<std::int64_t>(id);
  }
  return std::optional<std::int64_t>();
}

Status History::record(const formats::Snapshot& snapshot, const derived::Derived& derived,
                       std::int64_t now_ms) {
  std::int64_t copied_at = std::max<std::int64_t>(now_ms, 0);
  auto digest = fingerprint(snapshot);
  if (!digest)
    return fail(digest.error());
  auto canonical = snapshot.canonical();
  if (!canonical)
    return fail(canonical.error());
  // Begun before the lookup, so the match, the new serial, the writes and the eviction belong to
  // one transaction.
  auto tx = sql::Transaction::begin(db_);
  if (!tx)
    return fail(tx.error());
  auto matched = match(*canonical, *digest);
  if (!matched)
    return fail(matched.error());
  auto order = next_order();
  if (!order)
    return fail(order.error());
  // A repeat changes only the time and the order; the text, formats and thumbnail already stored
  // are kept.
  if (*matched) {
    auto update = db_.prepare("UPDATE entries SET copied_at=?1,sort_order=?2 WHERE id=?3");
    if (!update)
      return fail(update.error());
    PL_TRY(update->bind(1, copied_at).bind(2, *order).bind(3, **matched).run());
  } else {
    auto insert = db_.prepare(
        "INSERT INTO entries(fingerprint,text,copied_at,sort_order,kind,files,width,height) "
        "VALUES(?1,?2,?3,?4,?5,?6,?7,?8)");
    if (!insert)
      return fail(insert.error());
    insert->bind_blob(1, digest_bytes(*digest)).bind(2, derived.text).bind(3, copied_at);
    insert->bind(4, *order).bind(5, derived::kind_name(derived.kind));
    insert->bind(6, json::to_text(derived.files));
    insert->bind(7, dimension(derived.width)).bind(8, dimension(derived.height));
    PL_TRY(insert->run());
    // Read before the inserts below, since in SQLite a later insert can replace the last row id.
    std::int64_t id = db_.last_row_id();
    if (derived.thumbnail) {
      auto thumb = db_.prepare("INSERT INTO thumbnails VALUES(?1,?2)");
      if (!thumb)
        return fail(thumb.error());
      PL_TRY(thumb->bind(1, id).bind_blob(2, *derived.thumbnail).run());
    }
    auto format = db_.prepare("INSERT INTO formats VALUES(?1,?2,?3)");
    if (!format)
      return fail(format.error());
    for (const auto& f : snapshot.formats) {
      PL_TRY(format->bind(1, id).bind(2, f.name).bind_blob(3, f.bytes).run());
      // One prepared statement serves the whole loop, and SQLite wants it reset before it is bound
      // again.
      format->reset();
    }
  }
  PL_TRY(evict());
  return tx->commit();
}

// Raises the stored serial by one and returns the new value: 41 becomes 42. Callers run it inside
// their own transaction, so the raised serial and the entry that uses it are committed together.
Result<std::int64_t> History::next_order() {
  auto read = db_.prepare("SELECT serial FROM config WHERE id=1");
  if (!read)
    return fail(read.error());
  auto row = read->step();
  if (!row)
    return fail(row.error());
  if (!*row)
    return fail("历史设置缺失");
  std::int64_t serial = read->integer(0);
  if (serial == std::numeric_limits<std::int64_t>::max())
    return fail("历史排序已达上限");
  auto update = db_.prepare("UPDATE config SET serial=?1 WHERE id=1");
  if (!update)
    return fail(update.error());
  PL_TRY(update->bind(1, serial + 1).run());
  return serial + 1;
}

// Keeps the `max_entries` rows with the highest `sort_order`: with a limit of 100 and 103 rows,
// the offset skips 100 and the remaining three are deleted. LIMIT -1 means no limit; SQLite's
// OFFSET needs a LIMIT before it.
Status History::evict() {
  auto evict = db_.prepare(
      "DELETE FROM entries WHERE id IN (SELECT id FROM entries ORDER BY sort_order DESC "
      "LIMIT -1 OFFSET (SELECT max_entries FROM config WHERE id=1))");
  if (!evict)
    return fail(evict.error());
  return evict->run();
}

}  // namespace pellora::clipboard_history::store
