// The system's libcurl, opened when an update first needs the network rather than at start:
// with it come its TLS, LDAP, SSH and IDN libraries, several megabytes that an ordinary start,
// which never checks for updates, would map for nothing. We compile against curl's headers and
// call it only through this table; nothing links it.
#pragma once

#include <curl/curl.h>

#include "updates/updater_error.h"

namespace pellora::updates {

// The curl functions that the update stack calls, with curl's own signatures.
struct Curl {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
  decltype(&::curl_multi_init) multi_init;
  decltype(&::curl_multi_cleanup) multi_cleanup;
  decltype(&::curl_multi_add_handle) multi_add_handle;
  decltype(&::curl_multi_remove_handle) multi_remove_handle;
  decltype(&::curl_multi_perform) multi_perform;
  decltype(&::curl_multi_poll) multi_poll;
  decltype(&::curl_multi_info_read) multi_info_read;
  decltype(&::curl_url) url;
  decltype(&::curl_url_cleanup) url_cleanup;
  decltype(&::curl_url_set) url_set;
  decltype(&::curl_url_get) url_get;
  decltype(&::curl_free) free;
};

// The system's libcurl, opened, resolved and globally set up on the first call, from any
// thread; every later call answers the same table, or the same failure. A library that is
// missing, or lacks one of the functions, is ErrorKind::http_other ("client set-up"), whose
// sentence tells the user that the update service is not available; the detail names what
// was missing. The library stays loaded for the life of the process.
[[nodiscard]] const Updater<const Curl*>& curl();

// Opens `library` and resolves the table from it, without curl's global set-up; on failure
// nothing stays loaded. curl() uses it with the system's name; tests name other libraries.
[[nodiscard]] Updater<Curl> open_curl(const char* library);

}  // namespace pellora::updates
