// Reading and writing the stored appearance row, with the fallbacks of the current record.
#include "platform/status_file.h"
#include "storage/appearance.h"
#include "storage/appearance_icon.h"
#include "storage/icon_library_entry.h"

namespace pellora::storage::appearance {
namespace {

constexpr std::string_view kNotice =
    "Appearance fallback active; stored preferences and documents retained.\n";

// The bytes are read and dropped; only success counts, so each check costs a full verified read of
// the icon.
Status readable(Repository& repo, std::string_view id) {
  auto bytes = read_icon(repo, id);
  if (!bytes)
    return fail(std::move(bytes).error());
  return {};
}

// The custom icon of `record` resolves to a readable private icon (or to an emoji entry).
Status icon_usable(Repository& repo, const Icon& icon) {
  if (icon.kind == IconKind::asset)
    return readable(repo, icon.value);
  if (icon.kind == IconKind::library) {
    auto entry = icon_library::library_entry(repo, icon.value);
    if (!entry)
      return fail(std::move(entry).error());
    if (entry->asset_id)
      return readable(repo, *entry->asset_id);
  }
  // Other icon kinds, and library entries without an asset, have no stored bytes to check.
  return {};
}

}  // namespace

// A missing row gives the defaults, and a row that doesn't parse or isn't valid gives the defaults
// with a warning. A failed query or a negative revision is an error.
Result<Appearance> stored_appearance(Repository& repo) {
  auto row = repo.db.first_row("SELECT revision,json FROM appearance WHERE id=?1", "1");
  if (!row)
    return fail(std::move(row).error());
  if (!*row)
    return Appearance{};
  const std::int64_t revision = (**row)->integer(0);
  auto record = json::parse_as<Appearance>((**row)->view(1));
  if (revision < 0)
    return fail("外观版本无效");
  if (!record || !record->valid()) {
    record = Appearance{};
    record->warning = std::string(kUnreadable);
  }
  // The column wins over any revision inside the JSON, also for the fallback record. A row at
  // revision 7 with broken JSON comes back as defaults at 7, so a save that follows passes the
  // revision check and stores 8.
  record->revision = static_cast<std::uint64_t>(revision);
  return record;
}

Result<Appearance> current_appearance(Repository& repo) {
  auto record = stored_appearance(repo);
  if (!record)
    return record;
  // The fallback changes only the returned record. The row keeps its icon, which shows again once
  // its asset can be read.
  if (!icon_usable(repo, record->icon)) {
    record->icon = Icon{};
    record->warning = std::string(kIconGone);
  }
  // The result is dropped on purpose: the appearance still loads when the notice can't be written.
  if (record->warning)
    (void)platform::fs::write_status(repo.root, "appearance-error.txt", kNotice);
  return record;
}

// Also removes the record's asset reference, so the caller adds the new one itself and needs a
// transaction around both.
Status write_selection(Db& db, const Appearance& record) {
  const std::string text = json::to_text(record);
  auto insert = db.prepare(
      "INSERT INTO appearance(id,revision,json) VALUES(1,?1,?2) ON CONFLICT(id) DO UPDATE SET "
      "revision=excluded.revision,json=excluded.json");
  if (!insert)
    return fail(std::move(insert).error());
  PL_TRY(insert->bind(1, static_cast<std::int64_t>(record.revision)).bind(2, text).run());
  return db.exec("DELETE FROM appearance_asset_refs WHERE id=1");
}

Result<Appearance> save_appearance(Repository& repo, Appearance record) {
  if (!record.valid())
    return fail("无效的外观设置或图标；原设置已保留");
  auto stored = stored_appearance(repo);
  if (!stored)
    return stored;
  // The caller sends back the revision it read. If two windows both read 4, the first save stores
  // 5 and the second, still carrying 4, is refused.
  if (stored->revision != record.revision)
    return fail("外观已在其他窗口更新，请刷新后重试");
  // Here an unusable icon refuses the save, where current_appearance would replace it.
  PL_TRY(icon_usable(repo, record.icon));
  record.revision += 1;
  // Cleared before the record is turned into JSON, so a warning from an earlier fallback isn't
  // saved with the new choice.
  record.warning.reset();
  auto transaction = Transaction::begin(repo.db);
  if (!transaction)
    return fail(std::move(transaction).error());
  PL_TRY(write_selection(repo.db, record));
  // Only an asset chosen directly gets a reference here. write_selection has removed the previous
  // one, so the insert meets no old reference of this record, and the asset loses any orphan mark
  // because it is in use again.
  if (record.icon.kind == IconKind::asset) {
    PL_TRY(repo.db.run_each({"INSERT INTO appearance_asset_refs(id,asset_id) VALUES(1,?1)",
                             "UPDATE assets SET orphan_since=NULL WHERE asset_id=?1"},
                            record.icon.value));
  }
  PL_TRY(transaction->commit());
  return record;
}

}  // namespace pellora::storage::appearance
