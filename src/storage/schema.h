// The note database's schema and its migrations 1 to 7. `migrate` runs inside the caller's
// transaction; a failure leaves it to the caller to roll everything back.
#pragma once

#include <cstdint>

#include "base/result.h"
#include "storage/sqlite.h"

namespace pellora::storage {

inline constexpr std::uint32_t kSchemaVersion = 7;

// Applies every migration above `from`, each ending with its schema_migrations row and
// user_version.
[[nodiscard]] Status migrate(Db& db, std::uint32_t from);

}  // namespace pellora::storage
