// The retention pass: purges pages deleted more than 30 days ago (retiring their ids), keeps
// the orphan clock of every image, and in its full form (sweep on) removes expired orphaned
// images with their cached files, unused file references and stale cache files. The database
// part is all or nothing; the sweep stops at its first failure, keeping what it already did.
#pragma once

#include <cstdint>

#include "base/result.h"
#include "storage/repository.h"

namespace pellora::storage {

inline constexpr std::int64_t kDeletedKeepMs = 2'592'000'000;  // 30 days
inline constexpr std::int64_t kOrphanKeepMs = 86'400'000;      // 1 day

// The number of purged pages. `now` is milliseconds since the Unix epoch.
[[nodiscard]] Result<std::uint64_t> maintain(Repository& repo, std::int64_t now, bool sweep);

// The file part of the full pass, after the database part has committed.
[[nodiscard]] Status sweep_files(Repository& repo, std::int64_t now);

namespace organization {
// Drops undo records whose expiry is before `now`.
void purge_undo(Repository& repo, std::int64_t now);
}  // namespace organization

}  // namespace pellora::storage
