/*
 * Reads stored pages back and checks them before they are handed out. A row is parsed, passed to
 * validate, which answers the ids of the images the page shows, and each of those images is then
 * read; load, page and collection_page all take this path. index does not: it takes ids, titles
 * and the stored search text, so it can list a page that load would refuse. The save path comes in
 * through validate_with_assets, which runs the same image check without logging.
 */
#include "storage/pages.h"

#include <iostream>
#include <utility>

#include "base/json.h"
#include "storage/document.h"
#include "storage/text.h"

namespace pellora::storage {
namespace {

constexpr std::size_t kSummaryChars = 160;
// The database layer's answer for a missing row.
constexpr const char* kNoRow = "Query returned no rows";

// Whether the stored page already showed this image: its file may have been damaged since, which
// this save can neither cause nor mend.
Result<bool> shown_before(Repository& repo, std::string_view page_id, const std::string& asset) {
  auto select =
      repo.db.cached("SELECT 1 FROM page_asset_refs WHERE page_id = ?1 AND asset_id = ?2");
  if (!select)
    return fail(select.error());
  (*select)->bind(1, page_id).bind(2, asset);
  auto row = (*select)->step();
  if (!row)
    return fail(row.error());
  // The existence of a row is the whole answer; the selected 1 is never read.
  return *row;
}

enum class Report { silent, log };

// Verifies every image; one the stored page already showed is kept when its file is damaged, so
// that the page still opens (with that picture left unreadable), saves and moves.
Status verify_assets(Repository& repo, const Page& page, const IdSet& assets, Report report) {
  for (const auto& asset : assets) {
    auto bytes = read_asset(repo, asset);
    if (bytes)
      continue;
    // The lookup runs only after a failed read, so intact images cost no extra query. A page that
    // was never saved has no reference rows, so all its images must read whole. In a save this has
    // to come before replace_refs, which rewrites the rows consulted here.
    auto kept = shown_before(repo, page.page_id, asset);
    if (!kept)
      return fail(kept.error());
    if (!*kept)
      return fail(bytes.error());
    if (report == Report::log)
      std::cerr << "storage: page " << page.page_id << " shows the damaged image asset " << asset
                << " (" << bytes.error() << ")\n";
  }
  return {};
}

// A stored row made into a page, validated, with every image it shows verified.
Result<Page> checked_page(Repository& repo, std::string id, std::int64_t schema,
                          std::int64_t revision, std::string title, std::string_view document) {
  auto parsed = json::parse(document);
  if (!parsed)
    return fail(parsed.error());
  Page out{.page_id = std::move(id),
           .schema_version = static_cast<std::uint32_t>(schema),
           .revision = static_cast<std::uint64_t>(revision),
           .title = std::move(title),
           .document = std::move(*parsed)};
  // The parsed value is written out again, so validate gets the compact form whatever spacing the
  // stored text has.
  auto assets = validate(out, json::write(out.document));
  if (!assets)
    return fail(assets.error());
  PL_TRY(verify_assets(repo, out, *assets, Report::log));
  return out;
}

}  // namespace

Result<IdSet> validate_with_assets(Repository& repo, const Page& page, std::string_view compact) {
  auto assets = validate(page, compact);
  if (!assets)
    return fail(assets.error());
  PL_TRY(verify_assets(repo, page, *assets, Report::silent));
  return assets;
}

Result<Index> index(Repository& repo) {
  Index out;
  {
    auto select = repo.db.cached(
        "SELECT page_id, title, search_text FROM pages WHERE state = 'daily' "
        "ORDER BY position, page_id");
    if (!select)
      return fail(select.error());
    PL_TRY(for_each_row(**select, [&](const Statement& s) {
      out.pages.push_back({.page_id = s.text(0),
                           .title = s.text(1),
                           .summary = std::string(text::prefix(s.view(2), kSummaryChars))});
    }));
  }
  auto prefs = preferences(repo);
  if (!prefs)
    return fail(prefs.error());
  out.settings = std::move(prefs->settings);
  out.warning = std::move(prefs->warning);
  // A reference into the answer: the correction below changes what the caller sees, while the
  // stored preferences stay as they are. With daily pages a and b and a stored current page c that
  // has since been archived, the answer names a; with no daily page it names none.
  auto& current = out.settings.current_page;
  if (out.pages.empty()) {
    current.clear();
  } else {
    bool known = false;
    for (const auto& info : out.pages)
      known = known || info.page_id == current;
    if (!known)
      current = out.pages.front().page_id;
  }
  return out;
}

Result<Loaded> load(Repository& repo) {
  Loaded out;
  {
    auto select = repo.db.cached(
        "SELECT page_id, schema_version, revision, title, document_json FROM pages "
        "WHERE state = 'daily' ORDER BY position, page_id");
    if (!select)
      return fail(select.error());
    // The callback answers a Status, so one page that fails its check fails the whole load.
    PL_TRY(for_each_row(**select, [&](const Statement& s) -> Status {
      auto one = checked_page(repo, s.text(0), s.integer(1), s.integer(2), s.text(3), s.view(4));
      if (!one)
        return fail(one.error());
      out.pages.push_back(std::move(*one));
      return {};
    }));
  }
  auto prefs = preferences(repo);
  if (!prefs)
    return fail(prefs.error());
  out.settings = std::move(prefs->settings);
  out.warning = std::move(prefs->warning);
  return out;
}

Result<Page> page(Repository& repo, std::string_view id) {
  auto row = repo.db.first_row(
      "SELECT schema_version, revision, title, document_json FROM pages WHERE page_id = ?1", id);
  if (!row)
    return fail(row.error());
  if (!*row)
    return fail(kNoRow);
  // The three stars open the Result, the optional and the statement handle in turn. `row` must
  // stay in scope until checked_page returns, because the document text is passed as a view into
  // it.
  const Statement& s = ***row;
  return checked_page(repo, std::string(id), s.integer(0), s.integer(1), s.text(2), s.view(3));
}

Result<Page> collection_page(Repository& repo, std::string_view id, std::string_view state) {
  {
    // Comparing the state first refuses a moved page without parsing it or reading its images. The
    // two queries agree because the caller holds the store's lock throughout.
    auto row = repo.db.first_row("SELECT state FROM pages WHERE page_id = ?1", id);
    if (!row)
      return fail(row.error());
    if (!*row)
      return fail(kNoRow);
    if ((**row)->view(0) != state)
      return fail("页面归属已改变，请刷新列表");
  }
  return page(repo, id);
}

}  // namespace pellora::storage
