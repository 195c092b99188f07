/*
 * Saves and deletes the user's own icons and keeps the selected appearance icon in step with them.
 * Both operations first read and check everything, comparing revisions to refuse stale requests,
 * and then write the library row and, where needed, the appearance record in one transaction. The
 * receipt carries the appearance record as it stands afterwards, even when it did not change.
 */
#include "storage/icon_library.h"

#include <atomic>

#include "base/clock.h"
#include "base/sha256.h"
#include "storage/appearance_icon.h"
#include "storage/icon_library_sheet.h"
#include "storage/text.h"

namespace pellora::storage::icon_library {
namespace {

// Counts the ids made in this run, so that two equal entries saved in one millisecond differ.
std::atomic<std::uint64_t> id_counter{0};

// The hashed text has the form "time:count:json", for example "5000:0:{…}" for the first id of a
// run. The counter restarts with the program, so the time is what separates runs.
std::string new_id(const LibraryEntry& submitted) {
  const std::uint64_t n = id_counter.fetch_add(1);
  return sha256_hex(std::to_string(now_ms()) + ":" + std::to_string(n) + ":" +
                    json::to_text(submitted));
}

// The sheet comparison of a save that selects the entry.
Status matches_sheet(Repository& repo, const LibraryEntry& entry) {
  // Dereferences asset_id, so the caller must know it is present; check_asset returns early when
  // it is not.
  auto sheet = stored_sheet(repo, *entry.asset_id);
  if (!sheet)
    return fail(std::move(sheet).error());
  if (sheet->columns != entry.columns || sheet->delays != entry.delays)
    return fail("素材已更新，请重新导入");
  return {};
}

// The asset must be readable in every save that names one. The sheet is compared only when the
// save also selects the entry and its asset, columns or delays are new, so renaming an icon does
// not demand a matching sheet.
Status check_asset(Repository& repo, const LibraryEntry& entry,
                   const std::optional<LibraryEntry>& stored, bool selecting) {
  if (!entry.asset_id)
    return {};
  auto icon = appearance::read_icon(repo, *entry.asset_id);
  if (!icon)
    return fail(std::move(icon).error());
  const bool changed = !stored || stored->asset_id != entry.asset_id ||
                       stored->columns != entry.columns || stored->delays != entry.delays;
  if (selecting && changed)
    return matches_sheet(repo, entry);
  return {};
}

// Inserts or replaces by id. The asset id is stored both in its column and inside the JSON, so
// both must come from the same entry.
Status write_entry(Db& db, const LibraryEntry& entry) {
  auto insert = db.prepare(
      "INSERT INTO icon_library(id,asset_id,json) VALUES(?1,?2,?3) ON CONFLICT(id) DO UPDATE "
      "SET asset_id=excluded.asset_id,json=excluded.json");
  if (!insert)
    return fail(std::move(insert).error());
  insert->bind(1, entry.id);
  if (entry.asset_id)
    insert->bind(2, *entry.asset_id);
  else
    insert->bind_null(2);
  return insert->bind(3, json::to_text(entry)).run();
}

// An icon can show the entry by its library id, or directly by the same asset or emoji.
bool shows(const appearance::Icon& icon, const LibraryEntry& entry) {
  using appearance::IconKind;
  return (icon.kind == IconKind::library && icon.value == entry.id) ||
         (icon.kind == IconKind::asset && entry.asset_id && icon.value == *entry.asset_id) ||
         (icon.kind == IconKind::emoji && entry.emoji && icon.value == *entry.emoji);
}

}  // namespace

Result<LibraryReceipt> persist_library(Repository& repo, LibraryEntry entry,
                                       std::optional<std::uint64_t> selection) {
  if (!entry.valid())
    return fail("图标名称、颜色或调整参数无效");
  auto record = appearance::stored_appearance(repo);
  if (!record)
    return fail(std::move(record).error());
  // A present selection is the appearance revision the caller last saw; an empty one saves without
  // selecting.
  if (selection && *selection != record->revision)
    return fail(kStaleAppearance);
  std::optional<LibraryEntry> stored;
  // An empty id means a new entry; otherwise the entry must exist and its revision must match.
  if (!entry.id.empty()) {
    auto found = library_entry(repo, entry.id);
    if (!found)
      return fail(std::move(found).error());
    if (found->revision != entry.revision)
      return fail("此图标已更新，请重新打开调整");
    stored = std::move(*found);
  } else {
    auto all = library_list(repo);
    if (!all)
      return fail(std::move(all).error());
    // The limit applies to new entries only, so with 60 stored an existing one can still be
    // edited.
    if (all->size() >= kMaxEntries)
      return fail("我的图标最多保存 60 枚，请先删除不再使用的图标");
  }
  PL_TRY(check_asset(repo, entry, stored, selection.has_value()));

  // The id must be set before write_entry and before the selection below refers to it.
  if (!stored)
    entry.id = new_id(entry);
  entry.name = std::string(text::trim(entry.name));
  // Stored revision 4 becomes 5, so a second editor still holding 4 is refused.
  entry.revision = stored ? stored->revision + 1 : 1;

  auto transaction = Transaction::begin(repo.db);
  if (!transaction)
    return fail(std::move(transaction).error());
  // Both writes sit before the one commit, so a failure in either returns without committing the
  // entry or the selection.
  PL_TRY(write_entry(repo.db, entry));
  if (selection) {
    record->icon = {appearance::IconKind::library, entry.id};
    // Raising the revision makes requests that hold the earlier number stale.
    record->revision += 1;
    record->warning.reset();
    PL_TRY(appearance::write_selection(repo.db, *record));
  }
  PL_TRY(transaction->commit());
  return LibraryReceipt{std::move(entry), std::move(*record)};
}

Result<LibraryReceipt> delete_library(Repository& repo, std::string_view id,
                                      std::uint64_t revision) {
  auto entry = library_entry(repo, id);
  if (!entry)
    return fail(std::move(entry).error());
  auto record = appearance::stored_appearance(repo);
  if (!record)
    return fail(std::move(record).error());
  // The revision compared is that of the appearance, not of the entry, because deletion may change
  // the selected icon.
  if (record->revision != revision)
    return fail(kStaleAppearance);
  auto transaction = Transaction::begin(repo.db);
  if (!transaction)
    return fail(std::move(transaction).error());
  PL_TRY(repo.db.run_each({"DELETE FROM icon_library WHERE id=?1"}, id));
  // The entry was read before the delete because its asset and emoji are needed here. If it was on
  // show, the selection falls back to a default Icon; otherwise the appearance keeps its revision.
  if (shows(record->icon, *entry)) {
    record->icon = appearance::Icon{};
    record->revision += 1;
    record->warning.reset();
    PL_TRY(appearance::write_selection(repo.db, *record));
  }
  PL_TRY(transaction->commit());
  return LibraryReceipt{std::nullopt, std::move(*record)};
}

}  // namespace pellora::storage::icon_library
