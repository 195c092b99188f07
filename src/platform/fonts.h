// The installed font families, for the choice of the note font.
//
// `families` enumerates through fontconfig: a blocking call, for the pool only. `FamilyCache`
// keeps the first non-empty list for the rest of the process; a failure is never kept.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"

namespace pellora::platform::fonts {

using Families = std::vector<std::string>;

// Each family's first name, in byte order, as the desktop's font list offers them.
[[nodiscard]] Result<Families> families();

class FamilyCache {
 public:
  // Answers the kept list, else enumerates; two first calls may both enumerate, and the list
  // kept first stays while each call answers what it read.
  [[nodiscard]] Result<Families> get(const std::function<Result<Families>()>& enumerate);

 private:
  std::mutex mutex_;
  std::optional<Families> kept_;
};

}  // namespace pellora::platform::fonts
