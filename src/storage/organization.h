// Page organization: the daily list, the archive and recently deleted. One change (reorder,
// move or undo) is applied in one immediate transaction; a failure before the commit leaves the
// database unchanged. Every move leaves an in-memory undo record for 8 s.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json_record.h"
#include "base/result.h"
#include "storage/page.h"
#include "storage/repository.h"

namespace pellora::storage::organization {

inline constexpr std::int64_t kUndoMs = 8000;
inline constexpr std::size_t kMaxUndo = 64;

// One request, tagged by "kind"; every member of its kind is required, no other is allowed.
struct Change {
  enum class Kind { reorder, move, undo };
  Kind kind = Kind::reorder;
  std::vector<std::string> ids;  // reorder
  std::string id;                // move
  std::uint64_t revision = 0;
  std::string from;
  std::string to;
  std::string blank;
  std::string token;  // undo
};
Status json_read(const json::Value& value, Change& change);
void json_write(std::string& out, const Change& change);

struct MovedPage {
  std::string page_id;
  std::uint64_t revision = 0;
  std::string state;
  std::string title;

  static constexpr auto json_fields() {
    return std::tuple{
        json::field("pageId", &MovedPage::page_id), json::field("revision", &MovedPage::revision),
        json::field("state", &MovedPage::state), json::field("title", &MovedPage::title)};
  }
};

struct Changed {
  Index index;
  std::optional<std::string> undo;
  std::vector<std::string> changed_ids;
  std::optional<std::string> open;
  std::optional<MovedPage> page;

  static constexpr auto json_fields() {
    return std::tuple{json::field("index", &Changed::index), json::field("undo", &Changed::undo),
                      json::field("changedIds", &Changed::changed_ids),
                      json::field("open", &Changed::open), json::field("page", &Changed::page)};
  }
};

// `now` is the store's clock; `silent` (an automated request) keeps the current page and
// `open` unchanged when an archived page returns.
[[nodiscard]] Result<Changed> organize_with_intent(Repository& repo, const Change& change,
                                                   std::int64_t now, bool silent);

}  // namespace pellora::storage::organization
