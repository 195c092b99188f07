// A system I/O error of the transport: the error number callers branch on (EACCES, EEXIST,
// ENOTCONN, EWOULDBLOCK, ENOENT, ECONNREFUSED, EADDRINUSE), with an optional sentence of our
// own ("Unsafe agent directory") in place of the system's text.
#pragma once

#include <expected>
#include <string>
#include <system_error>

namespace pellora::protocol {

struct SysError {
  int code = 0;
  std::string detail;

  std::string message() const {
    if (!detail.empty())
      return detail;
    return std::error_code(code, std::generic_category()).message() + " (os error " +
           std::to_string(code) + ")";
  }
};

template <class T>
using SysResult = std::expected<T, SysError>;

inline std::unexpected<SysError> sys_error(int code, std::string detail = {}) {
  return std::unexpected(SysError{code, std::move(detail)});
}

}  // namespace pellora::protocol
