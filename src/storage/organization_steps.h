// The steps of one organization change, shared by its files. They run inside the change's
// transaction and only record what the finish writes back and answers.
#pragma once

#include <optional>
#include <string>

#include "storage/organization.h"

namespace pellora::storage::organization {

struct Work {
  Repository& repo;
  std::int64_t now = 0;
  bool silent = false;
  Settings settings;  // written back whole, with its current page, at the finish
  Changed out;
  std::optional<Undo> record;  // a new undo record, entered after the commit
};

[[nodiscard]] Status reorder(Work& work, const std::vector<std::string>& ids);
[[nodiscard]] Status move(Work& work, const Change& change);
[[nodiscard]] Status undo(Work& work, const Undo& record);

// The largest daily position plus one, 0 for an empty list.
[[nodiscard]] Result<std::int64_t> next_daily_position(Repository& repo);

}  // namespace pellora::storage::organization
