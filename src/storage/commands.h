// The store's commands as the bridge calls them: each checks the calling window first, then
// takes one update-lease permit and runs its work through the store's runner on the calling
// pool thread. Every function answers its JSON record or one sentence.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lease/update_lease.h"
#include "shell/commands.h"
#include "shell/events.h"
#include "storage/agent_query.h"
#include "storage/listing.h"
#include "storage/note_links.h"
#include "storage/organization.h"
#include "storage/search.h"
#include "storage/store.h"

namespace pellora::storage {

// What the commands run on; the application owns all three.
struct Road {
  Storage& store;
  lease::UpdateLease& lease;
  shell::Events& events;
};

inline constexpr const char* kMainOnly = "Only the main window may mutate the sample";

// The window gate of the reads that the settings and search windows share with the island.
[[nodiscard]] Status require_reader(std::string_view label);

[[nodiscard]] Result<Loaded> storage_load(Road& road, std::string_view caller);
[[nodiscard]] Result<Index> storage_index(Road& road, std::string_view caller);
[[nodiscard]] Result<Page> storage_page(Road& road, std::string_view caller, const std::string& id);
[[nodiscard]] Result<Receipt> storage_save(Road& road, std::string_view caller,
                                           const std::string& request_id, const Page& page);

[[nodiscard]] Result<search::Results> note_search(Road& road, std::string_view caller,
                                                  const std::string& query, bool archived,
                                                  std::uint32_t offset);
[[nodiscard]] Result<search::Target> note_search_target(Road& road, std::string_view caller,
                                                        const std::string& id,
                                                        const std::string& state,
                                                        std::uint64_t revision);

[[nodiscard]] Status note_link_create(Road& road, std::string_view caller, const Page& page,
                                      const std::string& target, const std::string& block,
                                      std::uint64_t base);
[[nodiscard]] Result<bool> note_link_confirm(Road& road, std::string_view caller, const Page& page,
                                             const std::string& target, const std::string& block);
[[nodiscard]] Result<std::vector<note_links::Metadata>> note_link_metadata(
    Road& road, std::string_view caller, const std::vector<std::string>& ids);
[[nodiscard]] Result<agent_query::Listing> note_link_query(
    Road& road, std::string_view caller, const std::string& source, const std::string& query,
    bool archived, std::uint32_t offset, const std::vector<agent_query::Overlay>& live);

[[nodiscard]] Result<agent_query::Listing> agent_query_pages(
    Road& road, std::string_view caller, const std::string& query, const std::string& scope,
    std::uint32_t offset, std::uint32_t limit, const std::vector<agent_query::Overlay>& live);
[[nodiscard]] Result<std::optional<agent_query::Document>> agent_document(
    Road& road, std::string_view caller, const std::string& id, std::optional<bool> deleted);

[[nodiscard]] Result<organization::Listing> organization_list(Road& road, std::string_view caller,
                                                              const std::string& state,
                                                              const std::string& query,
                                                              std::uint32_t offset);
[[nodiscard]] Result<Page> organization_page(Road& road, std::string_view caller,
                                             const std::string& id, const std::string& state);
// Sends "organization-changed" to the settings window after a change.
[[nodiscard]] Result<organization::Changed> organization_apply(Road& road, std::string_view caller,
                                                               const organization::Change& change,
                                                               std::optional<bool> silent);
// Sends "note-links-purged" to the main window when pages were purged.
[[nodiscard]] Result<std::uint64_t> organization_maintain(Road& road, std::string_view caller);

// One line per command.
void register_commands(shell::Commands& commands, Road& road);

}  // namespace pellora::storage
