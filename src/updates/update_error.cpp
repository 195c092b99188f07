/*
 * Maps an updater error to one of three fixed sentences for the user and sends the English detail
 * to standard error, so the detail is never part of the returned text.
 */
#include "updates/updater_error.h"

#include <cstdio>

namespace pellora::updates {

std::string update_error(const UpdaterError& error) {
  // Without a default label, compilers that check enum switches can point out a new kind; until it
  // gets a case, it falls through to the general sentence below.
  switch (error.kind) {
    case ErrorKind::invalid:
    case ErrorKind::http_json:
      return "更新信息校验失败，请稍后重试。";
    case ErrorKind::http_connect:
    case ErrorKind::http_transfer:
      return "无法连接更新服务，请检查网络连接后重试。";
    case ErrorKind::http_other:
    case ErrorKind::other:
      break;
  }
  return "更新服务暂时不可用，请稍后重试。";
}

std::string reported(const UpdaterError& error) {
  std::fprintf(stderr, "updates: %s\n", error.detail.c_str());
  return update_error(error);
}

}  // namespace pellora::updates
