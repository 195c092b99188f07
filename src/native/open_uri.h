// Hands an address to the desktop's default application for it, without a shell.
// Returns once the application was started; any thread (run it on a worker: it may block).
// The failure carries the desktop's own description, for logs; callers show their sentence.
#pragma once

#include <string>

#include "base/result.h"

namespace pellora::native {

[[nodiscard]] Status open_uri(const std::string& uri);

}  // namespace pellora::native
