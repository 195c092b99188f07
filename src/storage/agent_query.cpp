/*
 * Each listing is one SQL statement: a fixed prefix merges the overlays with the stored pages, and
 * one condition per search term is appended to it. The builder and `query_pages` share a parameter
 * numbering that must change in both places together: ?1 is the overlay JSON, ?2 the scope, ?3 the
 * source page in link mode, and the terms follow. Rows are then copied into a `Listing` with
 * paging information. The single-page lookup goes its own way: it reads the state from the page's
 * row first and passes that on to load the page.
 */
#include "storage/agent_query.h"

#include <array>

#include "storage/pages.h"
#include "storage/search.h"
#include "storage/text.h"

namespace pellora::storage::agent_query {
namespace {

constexpr std::size_t kSummaryChars = 160;

// Overlay strings are decoded by json_text: json_extract would stop at U+0000.
constexpr const char* kSources = R"(WITH live AS (
  SELECT json_text(j.value -> '$.pageId') AS page_id, json_text(j.value -> '$.title') AS title,
    json_text(j.value -> '$.text') AS search_text, j.value ->> '$.revision' AS revision,
    j.value -> '$.files' AS files, j.key AS k FROM json_each(?1) j),
last AS (SELECT * FROM live l WHERE NOT EXISTS (
  SELECT 1 FROM live m WHERE m.page_id = l.page_id AND m.k > l.k)),
sources AS (
  SELECT p.page_id AS page_id,
    CASE WHEN p.state = 'daily' AND l.page_id IS NOT NULL THEN l.title ELSE p.title END AS title,
    CASE WHEN p.state = 'daily' AND l.page_id IS NOT NULL THEN l.search_text
      ELSE p.search_text END AS search_text,
    CASE WHEN p.state = 'daily' AND l.page_id IS NOT NULL THEN l.revision
      ELSE p.revision END AS revision,
    p.state AS state, p.position AS position,
    CASE WHEN p.state = 'daily' AND l.page_id IS NOT NULL THEN l.files END AS files
  FROM pages p LEFT JOIN last l ON l.page_id = p.page_id
  WHERE CASE WHEN ?2 = 'deleted' THEN p.state = 'deleted' ELSE p.state IN ('daily', 'archived') END
  UNION ALL
  SELECT l.page_id, l.title, l.search_text, l.revision, 'daily', 9223372036854775807, l.files
  FROM last l WHERE NOT EXISTS (SELECT 1 FROM pages p WHERE p.page_id = l.page_id)
    AND NOT EXISTS (SELECT 1 FROM retired_pages r WHERE r.page_id = l.page_id))
SELECT s.page_id, s.title, s.search_text, s.revision, s.state FROM sources s
WHERE (?2 = 'all' OR s.state = ?2))";

// `n` is a parameter number, not a term index. A numbered parameter may appear many times in the
// SQL, so a term tested in several places is still bound once.
std::string title_test(int n) {
  return "unicode_contains(s.title, ?" + std::to_string(n) + ")";
}

// The outer parentheses keep the ORs together when the caller joins terms with AND. File names
// come from one of two places: `s.files` is NULL for a page shown as stored, which uses its rows
// in page_file_refs, and is a JSON list for a page shown from an overlay. An overlay with an empty
// list therefore matches no file name, even when the stored page still has references.
std::string term_condition(int n, bool link) {
  const std::string p = "?" + std::to_string(n);
  std::string sql = "(" + title_test(n) + " OR unicode_contains(s.search_text, " + p + ")";
  if (!link) {
    sql +=
        " OR (s.files IS NULL AND EXISTS (SELECT 1 FROM page_file_refs pf JOIN file_refs f "
        "ON f.ref_id = pf.ref_id WHERE pf.page_id = s.page_id AND unicode_contains(f.name, " +
        p +
        "))) OR (s.files IS NOT NULL AND EXISTS (SELECT 1 FROM json_each(s.files) x "
        "JOIN file_refs f ON f.ref_id = x.value WHERE unicode_contains(f.name, " +
        p + ")))";
  }
  return sql + ")";
}

// An overlay replaces title, text and revision only where the stored page is 'daily'; archived and
// deleted pages keep their stored values. An overlay without a stored row is added as 'daily' with
// the largest 64-bit position, so it sorts behind the stored daily pages, unless its id is in
// retired_pages. With two terms in link mode the terms are ?4 and ?5; without a source they are ?3
// and ?4.
std::string statement(std::size_t terms, bool link, std::uint32_t offset, std::uint32_t limit) {
  std::string sql = kSources;
  const int first = link ? 4 : 3;
  if (link)
    sql += " AND s.page_id <> ?3";
  std::string title_hit;
  for (std::size_t i = 0; i < terms; ++i) {
    const int n = first + static_cast<int>(i);
    sql += " AND " + term_condition(n, link);
    title_hit += (i > 0 ? " OR " : "") + title_test(n);
  }
  sql += " ORDER BY ";
  // Without terms `title_hit` is empty and "()" would be a syntax error, so the title ranking is
  // left out and the query lists every page in scope.
  if (terms > 0)
    sql += "(" + title_hit + ") DESC, ";
  // One row more than asked for is requested, so a limit of 20 gives LIMIT 21 and the extra row
  // tells whether another page follows. Equal positions are ordered by page_id, which keeps
  // offsets consistent between calls.
  sql += "s.state = 'daily' DESC, s.position, s.page_id LIMIT " + std::to_string(limit + 1) +
         " OFFSET " + std::to_string(offset);
  return sql;
}

}  // namespace

Status json_read(const json::Value& value, Overlay& overlay) {
  return json::detail::read_record_strict(value, overlay);
}

void json_write(std::string& out, const Overlay& overlay) {
  json::detail::write_record(out, overlay);
}

Result<Listing> query_pages(Repository& repo, std::string_view query, std::string_view scope,
                            std::uint32_t offset, std::uint32_t limit,
                            const std::vector<Overlay>& live,
                            const std::optional<std::string>& source) {
  const auto terms = text::terms(query);
  const bool scope_known =
      scope == "all" || scope == "daily" || scope == "deleted" || scope == "archived";
  // This runs before the statement is built, so `limit + 1` can't wrap and the number of term
  // conditions stays bounded.
  if (query.size() > search::kMaxQueryBytes || terms.size() > search::kMaxTerms ||
      offset > search::kMaxOffset || !scope_known || limit == 0 || limit > kMaxLimit)
    return fail("Invalid query or pagination");
  const bool link = source.has_value();
  auto select = repo.db.prepare(statement(terms.size(), link, offset, limit));
  if (!select)
    return fail(select.error());
  select->bind(1, json::to_text(live)).bind(2, scope);
  if (link)
    select->bind(3, *source);
  for (std::size_t i = 0; i < terms.size(); ++i)
    select->bind(static_cast<int>(i) + (link ? 4 : 3), terms[i]);
  Listing out;
  auto more = read_page(*select, limit, [&](const Statement& s) {
    out.items.push_back({.page_id = s.text(0),
                         .title = s.text(1),
                         .summary = link ? search::snippet(s.view(2), terms)
                                         : std::string(text::prefix(s.view(2), kSummaryChars)),
                         .revision = static_cast<std::uint64_t>(s.integer(3)),
                         .state = s.text(4)});
  });
  if (!more)
    return fail(more.error());
  // With offset 20 and limit 10 the next offset is 30. On the last page `next_offset` stays empty.
  if (*more) {
    out.more = true;
    out.next_offset = offset + limit;
  }
  return out;
}

Result<std::optional<Document>> agent_document(Repository& repo, std::string_view id,
                                               bool deleted) {
  auto row = repo.db.first_row(
      deleted ? "SELECT state, deleted_from FROM pages WHERE page_id = ?1 AND state = 'deleted'"
              : "SELECT state, deleted_from FROM pages WHERE page_id = ?1 "
                "AND state IN ('daily', 'archived')",
      id);
  if (!row)
    return fail(row.error());
  // A page that is absent or in another state is an empty answer, not an error.
  if (!*row)
    return std::optional<Document>();
  Document out{.state = (**row)->text(0)};
  if (!(**row)->is_null(1))
    out.from = (**row)->text(1);
  // Both columns are already in `out`, so the row is released before `collection_page` reads from
  // the same repository.
  row->reset();
  auto page = collection_page(repo, id, out.state);
  if (!page)
    return fail(page.error());
  out.page = std::move(*page);
  return std::optional<Document>(std::move(out));
}

}  // namespace pellora::storage::agent_query
