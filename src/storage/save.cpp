// The page save. Everything that can be checked without the database is checked first; the
// writes then share one immediate transaction, so a refused or failed save changes nothing.
#include <limits>

#include "base/json.h"
#include "storage/document.h"
#include "storage/pages.h"

namespace pellora::storage {
namespace {

// The largest position over all pages plus one, 0 for none; one index probe per collection.
constexpr const char* kNextPosition =
    "(SELECT coalesce(max(m), -1) + 1 FROM ("
    "SELECT max(position) AS m FROM pages WHERE state = 'daily' UNION ALL "
    "SELECT max(position) FROM pages WHERE state = 'archived' UNION ALL "
    "SELECT max(position) FROM pages WHERE state = 'deleted'))";

// The page's row as it stood before this save, kept to tell a real edit from a repeat.
struct Stored {
  std::uint64_t revision = 0;
  std::string title;
  std::string document;
};

// An id must be well formed and already registered. Checking here gives a readable refusal before
// replace_refs meets the foreign key from page_file_refs to file_refs.
Status check_file_refs(Repository& repo, const json::Value& document) {
  IdSet refs;
  files::refs::walk(document, refs);
  for (const auto& id : refs) {
    if (!is_content_id(id))
      return fail("文件尚未登记，不能保存引用");
    auto row = repo.db.first_row("SELECT 1 FROM file_refs WHERE ref_id = ?1", id);
    if (!row)
      return fail(row.error());
    if (!*row)
      return fail("文件尚未登记，不能保存引用");
  }
  return {};
}

// An id found in neither table passes: it belongs to a page being saved for the first time.
Status check_daily(Repository& repo, std::string_view id) {
  auto select = repo.db.cached(
      "SELECT EXISTS(SELECT 1 FROM retired_pages WHERE page_id = ?1), "
      "(SELECT state FROM pages WHERE page_id = ?1)");
  if (!select)
    return fail(select.error());
  (*select)->bind(1, id);
  // A SELECT without FROM yields exactly one row, so the columns are read without testing the
  // step's answer. The state is NULL when no page has this id.
  auto row = (*select)->step();
  if (!row)
    return fail(row.error());
  const bool retired = (*select)->integer(0) != 0;
  const bool elsewhere = !(*select)->is_null(1) && (*select)->view(1) != "daily";
  if (retired || elsewhere)
    return fail("页面已移出日常便笺，旧保存已拒绝");
  return {};
}

Result<std::optional<Stored>> stored_row(Repository& repo, std::string_view id) {
  auto row =
      repo.db.first_row("SELECT revision, title, document_json FROM pages WHERE page_id = ?1", id);
  if (!row)
    return fail(row.error());
  if (!*row)
    return std::optional<Stored>();
  const Statement& s = ***row;
  return std::optional<Stored>(
      Stored{static_cast<std::uint64_t>(s.integer(0)), s.text(1), s.text(2)});
}

// Adds the empty page a new link points to. The source must already be stored, and this save must
// be its very next revision: with base 4, the stored row has to be at 4 and the incoming page at
// 5.
Status create_target(Repository& repo, const Page& page, const std::optional<Stored>& stored,
                     const PageLink& link) {
  if (!stored)
    return fail("来源页不存在");
  // At the largest value, base + 1 below would wrap round to 0.
  if (link.base == std::numeric_limits<std::uint64_t>::max())
    return fail("无效版本");
  if (page.revision != link.base + 1 || stored->revision != link.base)
    return fail("来源页版本已改变");
  // The target goes behind the pages of all collections: with the highest daily position at 3 and
  // the highest archived one at 5, it gets 6. A target id already in use breaks the primary key
  // and so fails the save.
  static const std::string sql =
      std::string(
          "INSERT INTO pages(page_id, schema_version, revision, title, document_json, position, "
          "modified_at) SELECT ?1, 1, 1, '', ?2, ") +
      kNextPosition + ", ?3 WHERE NOT EXISTS (SELECT 1 FROM retired_pages WHERE page_id = ?1)";
  auto insert = repo.db.cached(sql.c_str());
  if (!insert)
    return fail(insert.error());
  (*insert)->bind(1, link.target).bind(2, kEmptyDocument).bind(3, organization::now());
  PL_TRY((*insert)->run());
  // For a retired target the insert succeeds without adding a row, so the change count is the only
  // sign of the refusal.
  if (repo.db.changes() == 0)
    return fail("目标已被清理");
  return {};
}

// On conflict the position and state are left out of the update, so an existing page keeps its
// place. The modification time moves only when the title or document differs; a higher revision
// with the same content keeps the old time.
Status write_row(Repository& repo, const Page& page, const std::string& document, bool changed) {
  static const std::string sql =
      std::string(
          "INSERT INTO pages(page_id, schema_version, revision, title, document_json, position, "
          "search_text, modified_at) VALUES(?1, ?2, ?3, ?4, ?5, ") +
      kNextPosition +
      ", ?6, ?7) ON CONFLICT(page_id) DO UPDATE SET schema_version = excluded.schema_version, "
      "revision = excluded.revision, title = excluded.title, "
      "document_json = excluded.document_json, search_text = excluded.search_text, "
      "modified_at = CASE WHEN ?8 THEN excluded.modified_at ELSE pages.modified_at END";
  auto upsert = repo.db.cached(sql.c_str());
  if (!upsert)
    return fail(upsert.error());
  (*upsert)
      ->bind(1, page.page_id)
      .bind(2, static_cast<std::int64_t>(page.schema_version))
      .bind(3, static_cast<std::int64_t>(page.revision))
      .bind(4, page.title)
      .bind(5, document)
      .bind(6, organization::plain(page.document))
      .bind(7, organization::now())
      .bind(8, static_cast<std::int64_t>(changed));
  return (*upsert)->run();
}

// Clears and rebuilds both reference tables. It must follow write_row, since a new page's
// references need its row to exist. `assets` includes damaged images that were kept, so the next
// save still finds them as shown before.
Status replace_refs(Repository& repo, const Page& page, const IdSet& assets) {
  IdSet files;
  files::refs::walk(page.document, files);
  struct Table {
    const char* clear;
    const char* add;
    const IdSet* ids;
  };
  for (const Table& t :
       {Table{"DELETE FROM page_asset_refs WHERE page_id = ?1",
              "INSERT INTO page_asset_refs(page_id, asset_id) VALUES(?1, ?2)", &assets},
        Table{"DELETE FROM page_file_refs WHERE page_id = ?1",
              "INSERT INTO page_file_refs(page_id, ref_id) VALUES(?1, ?2)", &files}}) {
    auto clear = repo.db.cached(t.clear);
    if (!clear)
      return fail(clear.error());
    (*clear)->bind(1, page.page_id);
    PL_TRY((*clear)->run());
    for (const auto& id : *t.ids) {
      auto add = repo.db.cached(t.add);
      if (!add)
        return fail(add.error());
      (*add)->bind(1, page.page_id).bind(2, id);
      PL_TRY((*add)->run());
    }
  }
  return {};
}

}  // namespace

Result<Receipt> save_with_link(Repository& repo, std::string_view request_id, const Page& page,
                               const std::optional<PageLink>& link) {
  if (request_id.empty() || request_id.size() > 128)
    return fail("无效保存请求");
  // This one text is validated, compared with the stored document and written, so an unchanged
  // document compares equal on the next save.
  const std::string document = json::write(page.document);
  auto assets = validate_with_assets(repo, page, document);
  if (!assets)
    return fail(assets.error());
  PL_TRY(check_file_refs(repo, page.document));

  auto transaction = Transaction::begin(repo.db);
  if (!transaction)
    return fail(transaction.error());
  // The state and revision are read inside the transaction, so they still hold when the writes
  // below rely on them.
  PL_TRY(check_daily(repo, page.page_id));
  auto stored = stored_row(repo, page.page_id);
  if (!stored)
    return fail(stored.error());
  if (link)
    PL_TRY(create_target(repo, page, *stored, *link));
  const bool changed =
      !*stored || (*stored)->title != page.title || (*stored)->document != document;
  if (*stored) {
    // With revision 7 stored, an incoming 6 is refused, 7 passes only as a repeat with the same
    // title and document, and 8 or anything higher is accepted.
    const std::uint64_t have = (*stored)->revision;
    if (have > page.revision || (have == page.revision && changed))
      return fail("页面版本冲突；请保留当前内容并重新打开检查");
  }
  PL_TRY(write_row(repo, page, document, changed));
  PL_TRY(replace_refs(repo, page, *assets));
  PL_TRY(transaction->commit());
  return Receipt{std::string(request_id), page.page_id, page.revision};
}

}  // namespace pellora::storage
