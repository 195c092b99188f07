// Failures are values. A Result carries either the value or one sentence for the user (Chinese in
// the interface, English on the agent protocol); that sentence is what crosses the bridge.
#pragma once

#include <expected>
#include <string>
#include <utility>

namespace pellora {

template <class T>
using Result = std::expected<T, std::string>;

// For operations without a value.
using Status = Result<void>;

inline std::unexpected<std::string> fail(std::string message) {
  return std::unexpected<std::string>(std::move(message));
}

}  // namespace pellora

// Returns the failure of `expr` from the enclosing function; otherwise evaluates to nothing.
#define PL_TRY(expr)                                            \
  do {                                                          \
    if (auto pl_try_result = (expr); !pl_try_result) {          \
      return ::pellora::fail(std::move(pl_try_result).error()); \
    }                                                           \
  } while (false)
