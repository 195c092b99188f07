// The failure of a confined file operation: an operating-system error number, or the kind
// "invalid input" (a path component that is no plain name, a lock file that is no regular file).
// Callers turn it into their own sentence; `message` is for logs and start-up lines.
#pragma once

#include <expected>
#include <string>

namespace pellora::platform::fs {

struct IoError {
  int code = 0;  // errno, or 0 for invalid input
  bool invalid_input = false;
  std::string detail;  // optional context, such as the file involved

  static IoError os(int code) { return {code, false, {}}; }
  static IoError invalid() { return {0, true, {}}; }
  std::string message() const;
  bool operator==(const IoError&) const = default;
};

template <class T>
using IoResult = std::expected<T, IoError>;

inline std::unexpected<IoError> os_error(int code) {
  return std::unexpected(IoError::os(code));
}
inline std::unexpected<IoError> invalid_input() {
  return std::unexpected(IoError::invalid());
}

}  // namespace pellora::platform::fs

// Returns the IoError of `expr` from the enclosing function.
#define PL_IO_TRY(expr)                                        \
  do {                                                         \
    if (auto pl_io_result = (expr); !pl_io_result) {           \
      return std::unexpected(std::move(pl_io_result).error()); \
    }                                                          \
  } while (false)
