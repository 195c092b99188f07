// What the updater component answers when a check, download, verification or installation
// fails: a kind, for the user's sentence, and a detail in English for the log. Plain values.
#pragma once

#include <expected>
#include <string>

namespace pellora::updates {

enum class ErrorKind {
  invalid,        // the feed, the signature or the package is not what it should be
  http_json,      // the feed's body is not JSON
  http_connect,   // the connection could not be made, or timed out
  http_transfer,  // sending the request or receiving the body failed
  http_other,     // client set-up, redirect or HTTP status
  other,          // configuration, platform, file system or installation
};

struct UpdaterError {
  ErrorKind kind = ErrorKind::other;
  std::string detail;
};

template <class T>
using Updater = std::expected<T, UpdaterError>;

inline std::unexpected<UpdaterError> updater_fail(ErrorKind kind, std::string detail) {
  return std::unexpected<UpdaterError>(UpdaterError{kind, std::move(detail)});
}

// The user's sentence for an updater error.
std::string update_error(const UpdaterError& error);

// The English detail on standard error, as "updates: <detail>", then the user's sentence.
std::string reported(const UpdaterError& error);

}  // namespace pellora::updates
