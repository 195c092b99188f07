// Note links: creating a link together with the blank page it points to, in one transaction;
// confirming afterwards whether such a create took effect; reading linked pages' titles and
// collections; and the link picker's candidate listing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_record.h"
#include "base/result.h"
#include "storage/agent_query.h"
#include "storage/page.h"
#include "storage/repository.h"

namespace pellora::storage::note_links {

struct Metadata {
  std::string page_id;
  std::string title;
  std::string state;
  std::uint64_t revision = 0;

  static constexpr auto json_fields() {
    return std::tuple{
        json::field("pageId", &Metadata::page_id), json::field("title", &Metadata::title),
        json::field("state", &Metadata::state), json::field("revision", &Metadata::revision)};
  }
};

// Whether the subtree holds a noteLink with exactly this target and block id.
bool has_link(const json::Value& node, std::string_view target, std::string_view block);
// The source stored exactly as given in the daily list, the target present, the link held.
[[nodiscard]] Result<bool> confirm_link(Repository& repo, const Page& page, std::string_view target,
                                        std::string_view block);
// Saves the source and creates the target; a repeat after a committed create writes nothing.
[[nodiscard]] Status create(Repository& repo, const Page& page, std::string_view target,
                            std::string_view block, std::uint64_t base);
[[nodiscard]] Result<std::vector<Metadata>> metadata(Repository& repo,
                                                     const std::vector<std::string>& ids);
[[nodiscard]] Result<agent_query::Listing> query(Repository& repo, const std::string& source,
                                                 std::string_view query, bool archived,
                                                 std::uint32_t offset,
                                                 const std::vector<agent_query::Overlay>& live);

}  // namespace pellora::storage::note_links
