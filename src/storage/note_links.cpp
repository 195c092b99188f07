/*
 * Finds note links in a document tree and checks them against the stored pages. create() validates
 * its arguments, asks confirm_link() whether the same save already took effect, and only then
 * passes source and target to save_with_link(). metadata() and query() are separate reads: one
 * resolves a batch of ids in a single statement, the other forwards to the agent query with a
 * fixed page size.
 */
#include "storage/note_links.h"

#include "storage/document.h"
#include "storage/pages.h"

namespace pellora::storage::note_links {
namespace {

constexpr std::uint32_t kPickerPage = 50;

// Accepts a null pointer, so the result of find() can be passed in without a check.
bool string_is(const json::Value* v, std::string_view s) {
  return v && v->is_string() && v->as_string() == s;
}

}  // namespace

// Searches depth first and stops at the first match. A node without a content array ends its
// branch.
bool has_link(const json::Value& node, std::string_view target, std::string_view block) {
  const json::Value* attrs = node.find("attrs");
  if (string_is(node.find("type"), "noteLink") && attrs &&
      string_is(attrs->find("targetPageId"), target) && string_is(attrs->find("blockId"), block))
    return true;
  const json::Value* content = node.find("content");
  if (!content || !content->is_array())
    return false;
  for (const auto& child : content->as_array()) {
    if (has_link(child, target, block))
      return true;
  }
  return false;
}

// Compares the document as text, so the stored JSON must equal what json::write() produces for
// this page.
Result<bool> confirm_link(Repository& repo, const Page& page, std::string_view target,
                          std::string_view block) {
  auto select = repo.db.cached(
      "SELECT EXISTS(SELECT 1 FROM pages WHERE page_id = ?1 AND revision = ?2 AND state = 'daily' "
      "AND title = ?3 AND document_json = ?4) AND EXISTS(SELECT 1 FROM pages WHERE page_id = ?5)");
  if (!select)
    return fail(select.error());
  (*select)
      ->bind(1, page.page_id)
      .bind(2, static_cast<std::int64_t>(page.revision))
      .bind(3, page.title)
      .bind(4, json::write(page.document))
      .bind(5, target);
  auto row = (*select)->step();
  if (!row)
    return fail(row.error());
  // The SQL proves only what is stored; the link itself is looked for in the page passed in.
  return (*select)->integer(0) != 0 && has_link(page.document, target, block);
}

Status create(Repository& repo, const Page& page, std::string_view target, std::string_view block,
              std::uint64_t base) {
  // A page may not link to itself, and the link must already be in the document being saved.
  if (!is_page_id(target) || target == page.page_id || !has_link(page.document, target, block))
    return fail("无效便笺链接");
  auto done = confirm_link(repo, page, target, block);
  if (!done)
    return fail(done.error());
  if (*done)
    return {};
  auto saved = save_with_link(repo, block, page, PageLink{std::string(target), base});
  if (!saved)
    return fail(saved.error());
  return {};
}

// Ids without a page are left out and the SQL sets no order, so callers must match results by
// page_id and not by index.
Result<std::vector<Metadata>> metadata(Repository& repo, const std::vector<std::string>& ids) {
  // Ids are decoded by json_text: json_each would stop at U+0000.
  auto select = repo.db.cached(
      "SELECT page_id, title, state, revision FROM pages WHERE page_id IN "
      "(SELECT json_text(?1 -> j.fullkey) FROM json_each(?1) j)");
  if (!select)
    return fail(select.error());
  (*select)->bind(1, json::to_text(ids));
  std::vector<Metadata> out;
  PL_TRY(for_each_row(**select, [&](const Statement& s) {
    out.push_back({s.text(0), s.text(1), s.text(2), static_cast<std::uint64_t>(s.integer(3))});
  }));
  return out;
}

// Passes source through as the last argument; archived widens the scope from "daily" to "all".
Result<agent_query::Listing> query(Repository& repo, const std::string& source,
                                   std::string_view query, bool archived, std::uint32_t offset,
                                   const std::vector<agent_query::Overlay>& live) {
  return agent_query::query_pages(repo, query, archived ? "all" : "daily", offset, kPickerPage,
                                  live, source);
}

}  // namespace pellora::storage::note_links
