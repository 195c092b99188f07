// The organization listing: one collection's entries, 50 at a time, with an optional filter on
// title and text; and the read-only page of the archive and recently deleted.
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

namespace pellora::storage::organization {

struct Entry {
  std::string page_id;
  std::string title;
  std::string summary;
  std::uint64_t revision = 0;
  std::optional<std::int64_t> date;
  std::optional<std::string> from;
  std::optional<std::string> thumbnail;

  static constexpr auto json_fields() {
    return std::tuple{
        json::field("pageId", &Entry::page_id),     json::field("title", &Entry::title),
        json::field("summary", &Entry::summary),    json::field("revision", &Entry::revision),
        json::field("date", &Entry::date),          json::field("from", &Entry::from),
        json::field("thumbnail", &Entry::thumbnail)};
  }
};

struct Listing {
  std::vector<Entry> items;
  bool more = false;

  static constexpr auto json_fields() {
    return std::tuple{json::field("items", &Listing::items), json::field("more", &Listing::more)};
  }
};

[[nodiscard]] Result<Listing> list(Repository& repo, std::string_view state, std::string_view query,
                                   std::uint32_t offset);
// An archived or deleted page, read-only.
[[nodiscard]] Result<Page> read_only_page(Repository& repo, std::string_view id,
                                          std::string_view state);

}  // namespace pellora::storage::organization
