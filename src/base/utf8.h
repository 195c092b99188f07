// UTF-8 checks for bytes that come from the system (file names, environment, paths).
#pragma once

#include <string>
#include <string_view>

namespace pellora::utf8 {

// True when `bytes` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool valid(std::string_view bytes);
// `bytes` with every ill-formed sequence replaced by U+FFFD, one for each maximal subpart.
std::string lossy(std::string_view bytes);

}  // namespace pellora::utf8
