// Paged term queries over the stored pages with the island's unsaved pages (overlays) merged
// in, for the agent and for the note-link picker; and one stored page with its collection.
// One statement per query; the overlays travel as one JSON parameter. Writes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_record.h"
#include "base/result.h"
#include "storage/page.h"
#include "storage/repository.h"
#include "storage/search.h"

namespace pellora::storage::agent_query {

inline constexpr std::uint32_t kMaxLimit = 100;

struct Overlay {
  std::string page_id;
  std::string title;
  std::string text;
  std::uint64_t revision = 0;
  std::vector<std::string> files;

  static constexpr auto json_fields() {
    return std::tuple{json::field("pageId", &Overlay::page_id),
                      json::field("title", &Overlay::title), json::field("text", &Overlay::text),
                      json::field("revision", &Overlay::revision),
                      json::field("files", &Overlay::files)};
  }
};
// Every key is required and an unknown key is refused.
Status json_read(const json::Value& value, Overlay& overlay);
void json_write(std::string& out, const Overlay& overlay);

// One query row: the note search's hit, with the same keys in the same order.
using Entry = search::Hit;

struct Listing {
  std::vector<Entry> items;
  bool more = false;
  std::optional<std::uint32_t> next_offset;

  static constexpr auto json_fields() {
    return std::tuple{json::field("items", &Listing::items), json::field("more", &Listing::more),
                      json::field("nextOffset", &Listing::next_offset)};
  }
};

struct Document {
  Page page;
  std::string state;
  std::optional<std::string> from;

  static constexpr auto json_fields() {
    return std::tuple{json::field("page", &Document::page), json::field("state", &Document::state),
                      json::field("from", &Document::from)};
  }
};

// `source` selects the link mode: that page is left out, file names are not searched and each
// summary is an excerpt. Of two overlays for one page, the last counts.
[[nodiscard]] Result<Listing> query_pages(Repository& repo, std::string_view query,
                                          std::string_view scope, std::uint32_t offset,
                                          std::uint32_t limit, const std::vector<Overlay>& live,
                                          const std::optional<std::string>& source);
// The page in the daily list or the archive, or (with `deleted`) in recently deleted; none
// when it is not there.
[[nodiscard]] Result<std::optional<Document>> agent_document(Repository& repo, std::string_view id,
                                                             bool deleted);

}  // namespace pellora::storage::agent_query
