// Moving one page between collections, and putting a move back.
#include <algorithm>

#include "base/json.h"
#include "storage/document.h"
#include "storage/organization_steps.h"

namespace pellora::storage::organization {
namespace {

// Holds the values from before the change, so that move() can copy them into the undo record after
// the checks. deleted_from stays empty where the column is NULL.
struct Row {
  std::string state;
  std::uint64_t revision = 0;
  std::int64_t position = 0;
  std::optional<std::int64_t> archived_at;
  std::optional<std::int64_t> deleted_at;
  std::optional<std::string> deleted_from;
};

// A closed table of transitions: a deleted page can only be restored, so "deleted" to "daily" is
// refused. "restore" is a request word and not a stored state; move() replaces it with the row's
// deleted_from before writing.
bool allowed(std::string_view from, std::string_view to) {
  return (from == "daily" && (to == "archived" || to == "deleted")) ||
         (from == "archived" && (to == "daily" || to == "deleted")) ||
         (from == "deleted" && to == "restore");
}

// Keeps three outcomes apart: an error when the query fails, an empty optional when no such page
// exists, and a filled Row. Callers must test both levels before they dereference.
Result<std::optional<Row>> read_row(Repository& repo, std::string_view id) {
  auto row = repo.db.first_row(
      "SELECT state, revision, position, archived_at, deleted_at, deleted_from FROM pages "
      "WHERE page_id = ?1",
      id);
  if (!row)
    return fail(row.error());
  if (!*row)
    return std::optional<Row>();
  // The stars unwrap the Result, then the optional, then the row handle, which the two checks
  // above make valid.
  const Statement& s = ***row;
  Row out{s.text(0),
          static_cast<std::uint64_t>(s.integer(1)),
          s.integer(2),
          s.optional_integer(3),
          s.optional_integer(4),
          std::nullopt};
  if (!s.is_null(5))
    out.deleted_from = s.text(5);
  return std::optional<Row>(std::move(out));
}

// page_id breaks ties between equal positions, so the neighbour that leave_daily() picks does not
// vary between calls.
Result<std::vector<std::string>> ordered_daily(Repository& repo) {
  auto select =
      repo.db.cached("SELECT page_id FROM pages WHERE state = 'daily' ORDER BY position, page_id");
  if (!select)
    return fail(select.error());
  return (*select)->texts();
}

// The page leaves the daily list: the current page moves on, or a blank page takes its place.
Status leave_daily(Work& work, const Change& change, const Row& row) {
  auto ids = ordered_daily(work.repo);
  if (!ids)
    return fail(ids.error());
  // move() calls this before write_page(), so the leaving page is still stored as daily and must
  // be found here. For the same reason a list of size 1 means that it is the last daily page.
  const auto at = std::find(ids->begin(), ids->end(), change.id);
  if (at == ids->end())
    return fail("页面不存在");
  std::string& current = work.settings.current_page;
  // Other pages remain, so no blank is needed. From a, b, c with a current, b follows; with c
  // current there is no next page and b is taken. at - 1 is valid because the list has at least
  // two entries.
  if (ids->size() > 1) {
    if (current == change.id)
      current = at + 1 != ids->end() ? *(at + 1) : *(at - 1);
    return {};
  }
  // An id retired by drop_untouched_blank() must not name a page again.
  auto retired =
      work.repo.db.first_row("SELECT 1 FROM retired_pages WHERE page_id = ?1", change.blank);
  if (!retired)
    return fail(retired.error());
  if (*retired)
    return fail("空白页身份已使用");
  // The statement names no state, so the row takes the column's default. The blank is placed one
  // after the leaving page: position 4 gives 5.
  auto insert = work.repo.db.cached(
      "INSERT INTO pages(page_id, schema_version, revision, title, document_json, position) "
      "VALUES(?1, 1, 1, '', ?2, ?3)");
  if (!insert)
    return fail(insert.error());
  (*insert)->bind(1, change.blank).bind(2, kEmptyDocument).bind(3, row.position + 1);
  PL_TRY((*insert)->run());
  current = change.blank;
  // Written through the optional, so move() must have filled work.record before calling this.
  // undo() later uses the id to find the blank.
  work.record->created_blank = change.blank;
  work.out.changed_ids.push_back(change.blank);
  return {};
}

// Overwrites the placement columns as a whole and raises the revision by exactly one. move()
// relies on that step when it computes revision_after and the revision it answers with.
Status write_page(Repository& repo, std::string_view id, std::string_view state,
                  std::int64_t position, std::optional<std::int64_t> archived_at,
                  std::optional<std::int64_t> deleted_at, std::optional<std::string> from) {
  auto update = repo.db.cached(
      "UPDATE pages SET state = ?2, position = ?3, archived_at = ?4, deleted_at = ?5, "
      "deleted_from = ?6, revision = revision + 1 WHERE page_id = ?1");
  if (!update)
    return fail(update.error());
  (*update)->bind(1, id).bind(2, state).bind(3, position).bind(4, archived_at).bind(5, deleted_at);
  // Leaving ?6 unbound stores NULL, which relies on cached() giving a statement with no earlier
  // binding left in it.
  if (from)
    (*update)->bind(6, *from);
  return (*update)->run();
}

// A blank page made by the move, still as it was made, goes again and its id is retired.
Status drop_untouched_blank(Work& work, const std::string& blank) {
  // The blank was inserted at revision 1, so one later increase still passes. The document check
  // below then decides whether it is really empty.
  auto row = work.repo.db.first_row(
      "SELECT document_json FROM pages WHERE page_id = ?1 AND state = 'daily' AND revision <= 2 "
      "AND title = ''",
      blank);
  if (!row)
    return fail(row.error());
  // A blank that was edited, moved or removed since is no error; it is left alone and the undo
  // goes on.
  if (!*row)
    return {};
  // The text is parsed while the row is still held, and the row is released before the deletes run
  // on the same table.
  auto document = json::parse((**row)->view(0));
  row->reset();
  if (!document)
    return {};
  const json::Value* content = document->find("content");
  if (!content || !content->is_array() || content->as_array().size() != 1)
    return {};
  const json::Value& only = content->as_array().front();
  const json::Value* type = only.find("type");
  const json::Value* inner = only.find("content");
  // kEmptyDocument's paragraph has no content member, and an empty array counts the same. A
  // paragraph with a text node inside keeps the page.
  if (!type || !type->is_string() || type->as_string() != "paragraph" ||
      (inner && inner->is_array() && !inner->as_array().empty()))
    return {};
  // References go before the page they name. The retired id is what leave_daily() checks, and OR
  // IGNORE accepts one already recorded.
  PL_TRY(work.repo.db.run_each(
      {"DELETE FROM page_asset_refs WHERE page_id = ?1", "DELETE FROM pages WHERE page_id = ?1",
       "INSERT OR IGNORE INTO retired_pages(page_id) VALUES(?1)"},
      blank));
  work.out.changed_ids.push_back(blank);
  return {};
}

}  // namespace

Status move(Work& work, const Change& change) {
  if (!allowed(change.from, change.to) || !is_page_id(change.blank))
    return fail("无效页面操作");
  auto read = read_row(work.repo, change.id);
  if (!read)
    return fail(read.error());
  // The caller must have seen the latest row: a request made at revision 7 is refused once the
  // page is at 8.
  if (!*read || (*read)->state != change.from || (*read)->revision != change.revision)
    return fail("页面已改变，请刷新后重试");
  const Row& row = **read;
  std::string target = change.to;
  if (change.to == "restore") {
    if (!row.deleted_from)
      return fail("无法确定原归属");
    target = *row.deleted_from;
  }
  // Copied now, because both leave_daily() and a return from the archive may change the current
  // page below.
  const std::string current_before = work.settings.current_page;
  work.record = Undo{.page_id = change.id,
                     .previous_state = change.from,
                     .moved_to = target,
                     .previous_position = row.position,
                     .previous_archived_at = row.archived_at,
                     .previous_deleted_at = row.deleted_at,
                     .previous_deleted_from = row.deleted_from,
                     .revision_after = row.revision + 1,
                     .current_before = current_before,
                     .expiry = work.now + kUndoMs};
  if (change.from == "daily")
    PL_TRY(leave_daily(work, change, row));
  std::int64_t position = row.position;
  // A page coming back is appended: daily positions 0, 1, 2 give it 3. A page going elsewhere
  // keeps its old position.
  if (target == "daily") {
    auto next = next_daily_position(work.repo);
    if (!next)
      return fail(next.error());
    position = *next;
    if (change.from == "archived" && !work.silent) {
      work.settings.current_page = change.id;
      work.out.open = change.id;
    }
  }
  std::optional<std::int64_t> archived_at = row.archived_at;
  // A restore to the archive keeps the first archiving time: archived at 100, deleted at 200 and
  // restored at 300 leaves 100. Deleting carries archived_at along, which makes this possible.
  if (target == "archived" && !(change.from == "deleted" && row.archived_at))
    archived_at = work.now;
  const bool deleting = target == "deleted";
  PL_TRY(write_page(work.repo, change.id, target, position, archived_at,
                    deleting ? std::optional(work.now) : std::nullopt,
                    deleting ? std::optional(change.from) : std::nullopt));
  auto title = work.repo.db.first_row("SELECT title FROM pages WHERE page_id = ?1", change.id);
  if (!title || !*title)
    return fail(title ? std::string("Query returned no rows") : title.error());
  work.out.page = MovedPage{change.id, row.revision + 1, target, (**title)->text(0)};
  // Taken after the last change to the current page, since undo() compares against it.
  work.record->current_after = work.settings.current_page;
  work.out.changed_ids.push_back(change.id);
  return {};
}

// Applies the record in reverse, after checking that the page is still exactly as the move left
// it. A later save that raised the revision is enough to refuse.
Status undo(Work& work, const Undo& record) {
  auto read = read_row(work.repo, record.page_id);
  if (!read)
    return fail(read.error());
  if (!*read || (*read)->state != record.moved_to || (*read)->revision != record.revision_after)
    return fail("页面已再次改变，无法撤销此操作");
  if (record.moved_to == "daily" && record.previous_state != "daily") {
    // Taking the page out again must not leave the daily list empty.
    auto others = work.repo.db.first_row(
        "SELECT count(*) FROM pages WHERE state = 'daily' AND page_id <> ?1", record.page_id);
    if (!others)
      return fail(others.error());
    if ((**others)->integer(0) == 0)
      return fail("页面已再次改变，无法撤销此操作");
  }
  // Opens a gap at the old position. With a at 0 and c at 2 after b left position 1, c goes to 3
  // and b gets 1 again.
  if (record.previous_state == "daily") {
    auto shift = work.repo.db.cached(
        "UPDATE pages SET position = position + 1 WHERE state = 'daily' AND position >= ?1");
    if (!shift)
      return fail(shift.error());
    (*shift)->bind(1, record.previous_position);
    PL_TRY((*shift)->run());
  }
  // The revision rises again instead of going back: 4 before the move, 5 after it, 6 after the
  // undo.
  PL_TRY(write_page(work.repo, record.page_id, record.previous_state, record.previous_position,
                    record.previous_archived_at, record.previous_deleted_at,
                    record.previous_deleted_from));
  if (record.created_blank)
    PL_TRY(drop_untouched_blank(work, *record.created_blank));
  // If another page became current since the move, that choice stands.
  if (work.settings.current_page == record.current_after)
    work.settings.current_page = record.current_before;
  work.out.changed_ids.push_back(record.page_id);
  return {};
}

}  // namespace pellora::storage::organization
