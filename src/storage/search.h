// The note search: every stored daily (and, on request, archived) page whose title, text or
// attached file names hold every term of the query, ranked, 50 at a time, each with an excerpt
// around its first match. One statement, no index; runs under the store's lock.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_record.h"
#include "base/result.h"
#include "storage/page.h"
#include "storage/repository.h"

namespace pellora::storage::search {

inline constexpr std::size_t kMaxQueryBytes = 512;
inline constexpr std::size_t kMaxTerms = 32;
inline constexpr std::uint32_t kMaxOffset = 1'000'000;

struct Hit {
  std::string page_id;
  std::string title;
  std::string summary;
  std::uint64_t revision = 0;
  std::string state;

  static constexpr auto json_fields() {
    return std::tuple{json::field("pageId", &Hit::page_id), json::field("title", &Hit::title),
                      json::field("summary", &Hit::summary),
                      json::field("revision", &Hit::revision), json::field("state", &Hit::state)};
  }
};

struct Results {
  std::vector<Hit> items;
  bool more = false;

  static constexpr auto json_fields() {
    return std::tuple{json::field("items", &Results::items), json::field("more", &Results::more)};
  }
};

using FileNames = std::map<std::string, std::string, std::less<>>;

struct Target {
  Page page;
  FileNames files;

  static constexpr auto json_fields() {
    return std::tuple{json::field("page", &Target::page), json::field("files", &Target::files)};
  }
};

[[nodiscard]] Result<Results> note_search(Repository& repo, std::string_view query, bool archived,
                                          std::uint32_t offset);
[[nodiscard]] Result<Target> note_search_target(Repository& repo, std::string_view id,
                                                std::string_view state, std::uint64_t revision);
// refId -> file name of every file attached to the page.
[[nodiscard]] Result<FileNames> search_files(Repository& repo, std::string_view page_id);

// At most 150 characters of `text` starting 28 characters before the first match of any of the
// lower-cased `terms`, with "…" where text was cut.
std::string snippet(std::string_view text, const std::vector<std::string>& terms);

}  // namespace pellora::storage::search
