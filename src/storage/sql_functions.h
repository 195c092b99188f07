// SQL functions registered on the note database connection:
//   unicode_lower(text): the full Unicode lower-case mapping; raises an error for NULL, numbers,
//     blobs and invalid UTF-8.
//   unicode_contains(text, term): 1 when the lower-cased term occurs in unicode_lower(text),
//     else 0; the same answer as instr(unicode_lower(text), term) > 0, computed in one pass.
//   json_text(json): the string that a JSON string literal spells, with its full length
//     (json_extract stops at U+0000); NULL for any other JSON.
#pragma once

#include "base/result.h"
#include "storage/sqlite.h"

namespace pellora::storage {

[[nodiscard]] Status register_functions(Db& db);

}  // namespace pellora::storage
