#include "updates/http.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace pellora::updates {
namespace {

constexpr const char* kUserAgent = "Pellora-Updater/1";

struct Transfer {
  std::string body;
  const OnChunk* on_chunk = nullptr;
};

std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  std::size_t length = size * count;
  if (*transfer.on_chunk && !(*transfer.on_chunk)(length))
    return 0;  // curl ends the transfer with CURLE_WRITE_ERROR
  transfer.body.append(data, length);
  return length;
}

ErrorKind kind_of(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
      return ErrorKind::http_connect;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_WRITE_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_BAD_CONTENT_ENCODING:
      return ErrorKind::http_transfer;
    default:
      return ErrorKind::http_other;
  }
}

}  // namespace

Updater<std::string> http_get(const HttpRequest& request, const OnChunk& on_chunk) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl)
    return updater_fail(ErrorKind::http_other, "curl did not start");
  CURL* h = curl.get();
  Transfer transfer{.on_chunk = &on_chunk};
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(h, CURLOPT_TIMEOUT, request.limit_seconds);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, request.limit_seconds);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, request.read_timeout_seconds);
  if (!request.ca_file.empty())
    curl_easy_setopt(h, CURLOPT_CAINFO, request.ca_file.c_str());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_data);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
  if (!request.accept.empty()) {
    std::string accept = "Accept: " + request.accept;
    headers.reset(curl_slist_append(nullptr, accept.c_str()));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  }
  CURLcode code = curl_easy_perform(h);
  if (code != CURLE_OK)
    return updater_fail(kind_of(code), curl_easy_strerror(code));
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299)
    return updater_fail(ErrorKind::http_other, "HTTP status " + std::to_string(status));
  return std::move(transfer.body);
}

}  // namespace pellora::updates
