// The file part of the full retention pass, run after the database part has committed. Each
// step stands on its own; the first failure ends the pass and what was done before it stays.
#include <cerrno>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "storage/document.h"
#include "storage/retention.h"
#include "storage/root_files.h"

namespace pellora::storage {
namespace {

// A folder under the data root and what follows the image id in its file names; an empty extension
// means the bare id.
struct Place {
  const char* folder;
  const char* extension;
};

// The agent folder has one row per extension, so remove_asset tries each of them, and sweep_place
// lists the folder once per row.
constexpr Place kPlaces[] = {
    {"assets", ""},
    {"cache/thumbnails", ".png"},
    {"cache/note-images-v1/1024", ".png"},
    {"cache/note-images-v1/2048", ".png"},
    {"cache/note-images-v1/4096", ".png"},
    {"cache/agent-images-v1", ".png"},
    {"cache/agent-images-v1", ".jpg"},
    {"cache/agent-images-v1", ".bmp"},
    {"cache/agent-images-v1", ".webp"},
};
constexpr std::string_view kAgentFolder = "cache/agent-images-v1";

struct Opened {
  Place place;
  ManagedDir dir;
};

// Foreign keys are off while rows that nothing names are deleted: the checks would scan the
// unindexed child columns once per row. The cascades they would run are done by hand.
class ForeignKeysOff {
 public:
  explicit ForeignKeysOff(Db& db) : db_(db) { (void)db_.exec("PRAGMA foreign_keys=OFF"); }
  ~ForeignKeysOff() { (void)db_.exec("PRAGMA foreign_keys=ON"); }
  ForeignKeysOff(const ForeignKeysOff&) = delete;
  ForeignKeysOff& operator=(const ForeignKeysOff&) = delete;

 private:
  Db& db_;
};

Result<std::vector<Opened>> open_places(const std::filesystem::path& root) {
  std::vector<Opened> out;
  for (const Place& place : kPlaces) {
    auto dir = ManagedDir::open(root, place.folder, false);
    // A folder that does not exist yet has nothing to clean and is left out; other errors end the
    // pass.
    if (!dir && dir.error().code == ENOENT)
      continue;
    if (!dir)
      return fail(io_text(dir.error()));
    out.push_back({place, std::move(*dir)});
  }
  return out;
}

// A NULL orphan_since fails the comparison, so such assets stay. The NULL filter on icon_library
// matters: a single NULL in the list would keep NOT IN from being true for any asset, and nothing
// would expire.
Result<std::vector<std::string>> expired_orphans(Repository& repo, std::int64_t now) {
  auto select = repo.db.prepare(
      "SELECT asset_id FROM assets WHERE orphan_since < ?1 AND asset_id NOT IN ("
      "SELECT asset_id FROM page_asset_refs UNION SELECT asset_id FROM appearance_asset_refs "
      "UNION SELECT asset_id FROM icon_library WHERE asset_id IS NOT NULL)");
  if (!select)
    return fail(select.error());
  select->bind(1, now - kOrphanKeepMs);
  return select->texts();
}

Status remove_asset(Repository& repo, const std::vector<Opened>& places, const std::string& id) {
  // The id becomes part of a file name below, so a malformed one stops the pass before a path is
  // built from it.
  if (!is_content_id(id))
    return fail("无效资源标识，停止清理");
  for (const auto& opened : places) {
    if (auto gone = opened.dir.remove(id + opened.place.extension); !gone)
      return fail(io_text(gone.error()));
  }
  // Rows go after the files, and the assets row last. If an earlier step fails, that row is still
  // there for a later pass to select again.
  return repo.db.run_each(
      {"DELETE FROM icon_assets WHERE asset_id = ?1", "DELETE FROM icon_sheets WHERE asset_id = ?1",
       "DELETE FROM assets WHERE asset_id = ?1"},
      id);
}

// The image id an entry belongs to: without ".tmp", without the folder's extension, and in the
// agent folder without a "-<number>" suffix.
std::string stem_of(std::string_view name, const Place& place) {
  // In the agent folder with ".png", "<id>-2.png.tmp" becomes "<id>-2.png", then "<id>-2", then
  // "<id>".
  if (name.ends_with(".tmp"))
    name.remove_suffix(4);
  const std::string_view extension = place.extension;
  const bool had_extension = !extension.empty() && name.ends_with(extension);
  if (had_extension)
    name.remove_suffix(extension.size());
  if (place.folder == kAgentFolder && had_extension) {
    const auto dash = name.rfind('-');
    if (dash != std::string_view::npos) {
      const std::string_view number = name.substr(dash + 1);
      std::uint32_t value = 0;
      auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
      // The suffix goes only if all of it is a number that fits 32 bits; "-2a" or a bare "-"
      // stays, and the name is kept whole.
      if (!number.empty() && error == std::errc() && end == number.data() + number.size())
        name = name.substr(0, dash);
    }
  }
  return std::string(name);
}

// Deletes an entry only if its stem is a content id, no assets row has that id, and it is older
// than `cutoff`. A recent file whose row is not stored yet therefore survives.
Status sweep_place(Repository& repo, const Opened& opened, std::int64_t cutoff) {
  auto listing = opened.dir.names();
  if (!listing)
    return fail(io_text(listing.error()));
  while (auto name = listing->next()) {
    // The outer optional is empty at the end of the listing; the inner result carries a read
    // error.
    if (!*name)
      return fail(io_text(name->error()));
    const std::string& entry = **name;
    const std::string stem = stem_of(entry, opened.place);
    if (!is_content_id(stem))
      continue;
    // The borrow in `known` ends with each turn of the loop, so the next look-up finds the
    // statement reset.
    auto known = repo.db.first_row("SELECT 1 FROM assets WHERE asset_id = ?1", stem);
    if (!known)
      return fail(known.error());
    if (*known)
      continue;
    auto old = opened.dir.older_than(entry, cutoff);
    if (!old)
      return fail(io_text(old.error()));
    if (*old) {
      if (auto gone = opened.dir.remove(entry); !gone)
        return fail(io_text(gone.error()));
    }
  }
  return {};
}

}  // namespace

// Folders are opened before any row is deleted, so a folder that cannot be opened leaves the
// database untouched. Expired assets go next, with foreign keys off; the inner block switches them
// on again before the folders are swept for files without a row.
Status sweep_files(Repository& repo, std::int64_t now) {
  auto places = open_places(repo.root);
  if (!places)
    return fail(places.error());
  {
    ForeignKeysOff unchecked(repo.db);
    PL_TRY(repo.db.exec(
        "DELETE FROM file_refs WHERE ref_id NOT IN (SELECT ref_id FROM page_file_refs)"));
    auto orphans = expired_orphans(repo, now);
    if (!orphans)
      return fail(orphans.error());
    for (const auto& id : *orphans)
      PL_TRY(remove_asset(repo, *places, id));
  }
  // The same keeping time as for orphaned rows, here measured against the age of the file.
  for (const auto& opened : *places)
    PL_TRY(sweep_place(repo, opened, now - kOrphanKeepMs));
  return {};
}

}  // namespace pellora::storage
