// The history operations that a user's request starts: changing the limit (with a confirmation
// when entries would go), moving pasted entries to the top, reading a selection's payloads, and
// checking a listing's files. Each runs under the document store's lock on the history
// connection (check_files excepted: it only opens files); each write is one transaction, so a
// failure leaves the database as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "clipboard_history/store.h"

namespace pellora::clipboard_history::store {

inline constexpr std::uint32_t kMinLimit = 100;
inline constexpr std::uint32_t kMaxLimit = 5000;
inline constexpr std::size_t kMaxSelection = 5000;
inline constexpr std::uint64_t kMaxSelectionBytes = 64u << 20;

struct LimitChange {
  Settings settings;
  bool saved = false;
  std::uint32_t remove_count = 0;
  static constexpr auto json_fields() {
    return std::tuple{json::field("settings", &LimitChange::settings),
                      json::field("saved", &LimitChange::saved),
                      json::field("removeCount", &LimitChange::remove_count)};
  }
};

// Raising applies at once; lowering only with `confirmed` equal to the settings as they are.
[[nodiscard]] Result<LimitChange> configure(History& history, std::uint32_t limit,
                                            const std::optional<Settings>& confirmed);
// The ids end at the top in the given order, the last one highest, all used at `now_ms`.
[[nodiscard]] pellora::Status mark_used(History& history, const std::vector<std::int64_t>& ids,
                                        std::int64_t now_ms);
// One snapshot per id, in the given order, after the size check of the whole selection.
[[nodiscard]] Result<std::vector<formats::Snapshot>> payloads(History& history,
                                                              const std::vector<std::int64_t>& ids);
// `available` is false for an entry whose files don't all open as local regular files.
Listing check_files(Listing listing);

}  // namespace pellora::clipboard_history::store
