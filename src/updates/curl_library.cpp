#include "updates/curl_library.h"

#include "base/shared_library.h"

namespace pellora::updates {
namespace {

// The versioned name of curl's ABI: the unversioned link is only installed with the headers.
constexpr const char* kSystemCurl = "libcurl.so.4";

}  // namespace

Updater<Curl> open_curl(const char* library) {
  SharedLibrary lib(library);
  Curl c{};
  lib.resolve("curl_global_init", c.global_init);
  lib.resolve("curl_easy_init", c.easy_init);
  lib.resolve("curl_easy_cleanup", c.easy_cleanup);
  lib.resolve("curl_easy_setopt", c.easy_setopt);
  lib.resolve("curl_easy_getinfo", c.easy_getinfo);
  lib.resolve("curl_easy_strerror", c.easy_strerror);
  lib.resolve("curl_slist_append", c.slist_append);
  lib.resolve("curl_slist_free_all", c.slist_free_all);
  lib.resolve("curl_multi_init", c.multi_init);
  lib.resolve("curl_multi_cleanup", c.multi_cleanup);
  lib.resolve("curl_multi_add_handle", c.multi_add_handle);
  lib.resolve("curl_multi_remove_handle", c.multi_remove_handle);
  lib.resolve("curl_multi_perform", c.multi_perform);
  lib.resolve("curl_multi_poll", c.multi_poll);
  lib.resolve("curl_multi_info_read", c.multi_info_read);
  lib.resolve("curl_url", c.url);
  lib.resolve("curl_url_cleanup", c.url_cleanup);
  lib.resolve("curl_url_set", c.url_set);
  lib.resolve("curl_url_get", c.url_get);
  lib.resolve("curl_free", c.free);
  if (auto kept = lib.keep(); !kept)
    return updater_fail(ErrorKind::http_other, kept.error());
  return c;
}

const Updater<const Curl*>& curl() {
  // Built once under the statics' own guards; the table is never released, so pointers into
  // it stay valid in transfers that the quit is still ending.
  static const Updater<Curl> loaded = []() -> Updater<Curl> {
    auto opened = open_curl(kSystemCurl);
    if (opened && opened->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
      return updater_fail(ErrorKind::http_other, "curl's global set-up failed");
    return opened;
  }();
  static const Updater<const Curl*> answer =
      loaded ? Updater<const Curl*>(&*loaded) : std::unexpected(loaded.error());
  return answer;
}

}  // namespace pellora::updates
