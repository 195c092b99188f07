/*
 * Turns a query into one SQL statement whose shape depends on the number of terms, then cuts an
 * excerpt for each row it kept. note_search checks the limits, builds and binds the statement, and
 * reads one page of hits with their texts beside them. It then asks excerpt_source which string to
 * quote and passes that to snippet. note_search_target opens a chosen hit, provided the page still
 * has the revision that the hit showed. Both paths read attached file names through search_files.
 */
#include "storage/search.h"

#include <string>

#include "storage/pages.h"
#include "storage/text.h"

namespace pellora::storage::search {
namespace {

constexpr std::size_t kPageSize = 50;
// Fewer than kPageSize, so read_page runs out of rows first and `more` is false for a query
// without terms.
constexpr std::size_t kRecentWithoutTerms = 12;

std::string title_test(std::size_t i) {
  return "unicode_contains(p.title, ?" + std::to_string(i) + ")";
}

// The same parameter number stands in all three tests, so one bind per term is enough: for i = 2
// the title, the text and the file names are each compared with ?2.
std::string term_test(std::size_t i) {
  const std::string n = std::to_string(i);
  return "(" + title_test(i) + " OR unicode_contains(p.search_text, ?" + n +
         ") OR p.page_id IN (SELECT pf.page_id FROM page_file_refs pf JOIN file_refs f "
         "ON f.ref_id = pf.ref_id WHERE unicode_contains(f.name, ?" +
         n + ")))";
}

// The statement holds fixed fragments and parameter numbers only; the terms are bound. The
// inner query ranks row ids alone, so that only the kept rows carry their text.
std::string statement(std::size_t terms, bool archived, std::uint32_t offset) {
  // Ranks title hits first. A row must pass every term in `filter`, but one term in the title is
  // enough for t = 1. Without terms the column is the constant 0 and the order falls to the
  // modification time.
  std::string title_hit = terms > 0 ? "" : "0";
  std::string filter;
  for (std::size_t i = 1; i <= terms; ++i) {
    filter += " AND " + term_test(i);
    title_hit += (i > 1 ? " OR " : "") + title_test(i);
  }
  std::string sql = "SELECT p.page_id, p.title, p.search_text, p.revision, p.state FROM (";
  sql += "SELECT p.rowid AS r, (" + title_hit + ") AS t, p.modified_at AS m, ";
  sql += "p.state = 'daily' AS d, p.page_id AS id FROM pages p WHERE ";
  // A scan in table order: the collection index would add a random look-up per page.
  sql += archived ? "+p.state IN ('daily', 'archived')" : "+p.state = 'daily'";
  sql += filter;
  sql += " ORDER BY t DESC, m DESC, d DESC, id LIMIT ";
  // One row beyond the page tells read_page that more follow: 51 are asked for and 50 kept.
  sql += std::to_string(terms > 0 ? kPageSize + 1 : kRecentWithoutTerms);
  sql += " OFFSET " + std::to_string(offset);
  // A join promises no row order, so the outer query sorts again by the same keys. The id settles
  // ties, which keeps the order steady from one offset to the next.
  sql += ") h JOIN pages p ON p.rowid = h.r ORDER BY h.t DESC, h.m DESC, h.d DESC, h.id";
  return sql;
}

bool holds_term(std::string_view lowered, const std::vector<std::string>& terms) {
  for (const auto& term : terms) {
    if (lowered.find(term) != std::string_view::npos)
      return true;
  }
  return false;
}

// The text that the excerpt of a hit is cut from: its text, else a matching file name, else
// its title.
Result<std::string> excerpt_source(Repository& repo, const Hit& hit, const std::string& text,
                                   const std::vector<std::string>& terms) {
  // Text that cannot be lower-cased counts as holding no term, so the search goes on to the file
  // names.
  if (terms.empty() || holds_term(text::lower(text).value_or(""), terms))
    return text;
  auto files = search_files(repo, hit.page_id);
  if (!files)
    return fail(files.error());
  // The map is ordered by ref id, so with several matching names the one with the lowest ref id is
  // quoted.
  for (const auto& [id, name] : *files) {
    if (holds_term(text::lower(name).value_or(""), terms))
      return name;
  }
  if (holds_term(text::lower(hit.title).value_or(""), terms))
    return hit.title;
  return text;
}

}  // namespace

Result<Results> note_search(Repository& repo, std::string_view query, bool archived,
                            std::uint32_t offset) {
  // The query limit counts bytes, not characters: 512 bytes hold 170 Chinese characters of three
  // bytes each.
  if (query.size() > kMaxQueryBytes || offset > kMaxOffset)
    return fail("搜索内容过长");
  const auto terms = text::terms(query);
  if (terms.size() > kMaxTerms)
    return fail("搜索关键词过多");
  auto select = repo.db.prepare(statement(terms.size(), archived, offset));
  if (!select)
    return fail(select.error());
  // Parameters start at 1, so terms[0] goes to ?1. A failed bind is reported by the first step in
  // read_page.
  for (std::size_t i = 0; i < terms.size(); ++i)
    select->bind(static_cast<int>(i + 1), terms[i]);
  Results out;
  // Runs parallel to out.items: both grow in the same callback, so texts[i] is the text of
  // items[i].
  std::vector<std::string> texts;
  auto more = read_page(*select, kPageSize, [&](const Statement& s) {
    out.items.push_back({.page_id = s.text(0),
                         .title = s.text(1),
                         .revision = static_cast<std::uint64_t>(s.integer(3)),
                         .state = s.text(4)});
    texts.push_back(s.text(2));
  });
  if (!more)
    return fail(more.error());
  out.more = *more;
  for (std::size_t i = 0; i < out.items.size(); ++i) {
    auto source = excerpt_source(repo, out.items[i], texts[i], terms);
    if (!source)
      return fail(source.error());
    out.items[i].summary = snippet(*source, terms);
  }
  return out;
}

Result<FileNames> search_files(Repository& repo, std::string_view page_id) {
  auto select = repo.db.cached(
      "SELECT f.ref_id, f.name FROM file_refs f JOIN page_file_refs pf ON pf.ref_id = f.ref_id "
      "WHERE pf.page_id = ?1");
  if (!select)
    return fail(select.error());
  (*select)->bind(1, page_id);
  FileNames out;
  PL_TRY(for_each_row(**select, [&](const Statement& s) { out.emplace(s.text(0), s.text(1)); }));
  return out;
}

Result<Target> note_search_target(Repository& repo, std::string_view id, std::string_view state,
                                  std::uint64_t revision) {
  if (state != "daily" && state != "archived")
    return fail("无效搜索目标");
  auto found = collection_page(repo, id, state);
  if (!found)
    return fail(found.error());
  // A page saved since the search has another revision and is refused, so that the caller searches
  // again.
  if (found->revision != revision)
    return fail("页面已改变，请从更新后的结果重新打开");
  auto files = search_files(repo, id);
  if (!files)
    return fail(files.error());
  return Target{std::move(*found), std::move(*files)};
}

}  // namespace pellora::storage::search
