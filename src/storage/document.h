// The document format that every stored page respects, its validator and its plain text.
// Pure functions: no database, no files. The validator answers the sorted set of image asset
// ids that the document names, or the one sentence of the first failed check.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"
#include "storage/page.h"

namespace pellora::storage {

using IdSet = std::set<std::string>;

inline constexpr std::size_t kMaxDocumentBytes = 2'097'152;
inline constexpr std::size_t kMaxNodes = 20'000;
inline constexpr int kMaxDepth = 48;
inline constexpr std::size_t kMaxTitleBytes = 4096;
inline constexpr std::uint64_t kMaxRevision = 9'007'199'254'740'991;  // 2^53 - 1

// 1 to `max` bytes of [A-Za-z0-9-]: page ids, block ids and link targets.
bool is_page_id(std::string_view s, std::size_t max = 64);
// Exactly 64 lower-case hexadecimal digits: image asset ids and file reference ids.
bool is_content_id(std::string_view s);

[[nodiscard]] Result<IdSet> validate(const Page& page);
// Same as `validate` with the compact text of the document already made by the caller.
[[nodiscard]] Result<IdSet> validate(const Page& page, std::string_view compact_document);
[[nodiscard]] Status validate_node(const json::Value& node, std::string_view parent, int depth,
                                   std::size_t& count, IdSet& assets);

}  // namespace pellora::storage

namespace pellora::storage::organization {
// The document's text: text members in order, a line feed after every paragraph, heading and
// hard break, trimmed of Unicode white space at both ends.
std::string plain(const json::Value& document);
}  // namespace pellora::storage::organization

namespace pellora::storage::files::refs {
// Adds the refId of every `file` node whose attrs.refId is a string.
void walk(const json::Value& document, IdSet& out);
}  // namespace pellora::storage::files::refs
