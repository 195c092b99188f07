/*
 * Lists the pages of one state, fifty at a time, with an optional search, and opens archived or
 * deleted pages for reading. `list` checks the request, has `statement` build the SQL and lets
 * `read_page` turn rows into entries. The placeholders bound in `list` must match those that
 * `statement` writes.
 */
#include "storage/listing.h"

#include "storage/pages.h"
#include "storage/text.h"

namespace pellora::storage::organization {
namespace {

constexpr std::size_t kPageSize = 50;
constexpr std::size_t kMaxQueryChars = 512;
constexpr std::uint32_t kMaxOffset = 1'000'000;
constexpr std::size_t kSummaryChars = 160;

// State and search text travel as bound values; only numbers are spliced into the SQL.
std::string statement(std::string_view state, bool filtered, std::uint32_t offset) {
  std::string sql =
      "SELECT p.page_id, p.title, p.search_text, p.revision, "
      "CASE WHEN p.state = 'deleted' THEN p.deleted_at ELSE p.archived_at END, p.deleted_from, "
      "(SELECT r.asset_id FROM page_asset_refs r WHERE r.page_id = p.page_id LIMIT 1) "
      "FROM pages p WHERE p.state = ?1";
  // The title, a line feed and the text, as one: a match may not span the two otherwise.
  if (filtered)
    sql += " AND unicode_contains(p.title || char(10) || p.search_text, ?2)";
  // `page_id` breaks ties, so rows with equal position or date keep a fixed order and paging by
  // offset doesn't shuffle them.
  sql += state == "daily" ? " ORDER BY p.position, p.page_id"
                          : " ORDER BY coalesce(p.deleted_at, p.archived_at, 0) DESC, p.page_id";
  // One row more than a page is asked for, 51 instead of 50, which shows whether another page
  // follows.
  sql += " LIMIT " + std::to_string(kPageSize + 1) + " OFFSET " + std::to_string(offset);
  return sql;
}

}  // namespace

Result<Listing> list(Repository& repo, std::string_view state, std::string_view query,
                     std::uint32_t offset) {
  if ((state != "daily" && state != "archived" && state != "deleted") || offset > kMaxOffset)
    return fail("无效列表请求");
  if (text::char_count(query) > kMaxQueryChars)
    return fail("搜索词过长，请精简至 512 个字符以内。");
  auto select = repo.db.prepare(statement(state, !query.empty(), offset));
  if (!select)
    return fail(select.error());
  select->bind(1, state);
  // `?2` exists only in the filtered statement, so this test must be the same as the one passed to
  // `statement`. If lowercasing fails, the query is used as typed.
  if (!query.empty())
    select->bind(2, text::lower(query).value_or(std::string(query)));
  Listing out;
  auto more = read_page(*select, kPageSize, [&](const Statement& s) {
    Entry entry{.page_id = s.text(0),
                .title = s.text(1),
                .summary = std::string(text::prefix(s.view(2), kSummaryChars)),
                .revision = static_cast<std::uint64_t>(s.integer(3)),
                .date = s.optional_integer(4)};
    // Null columns leave the optional fields unset rather than holding empty text.
    if (!s.is_null(5))
      entry.from = s.text(5);
    if (!s.is_null(6))
      entry.thumbnail = s.text(6);
    out.items.push_back(std::move(entry));
  });
  if (!more)
    return fail(more.error());
  out.more = *more;
  return out;
}

Result<Page> read_only_page(Repository& repo, std::string_view id, std::string_view state) {
  // "daily" is refused here although `list` accepts it.
  if (state != "deleted" && state != "archived")
    return fail("仅提供归档和最近删除的只读内容");
  return collection_page(repo, id, state);
}

}  // namespace pellora::storage::organization
