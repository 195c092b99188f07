/*
 * Runs one GET from option setup to the final status check. http_get fills an easy handle and a
 * Transfer, perform drives the handle, and libcurl calls on_data from inside that drive, on the
 * same thread, to grow the body. The Transfer lives on http_get's stack and also carries back that
 * the body was too large, which curl's own result code cannot tell.
 */
#include "updates/http.h"

#include <memory>

#include "updates/curl_library.h"

namespace pellora::updates {
namespace {

constexpr const char* kUserAgent = "Pellora-Updater/1";

constexpr int kStopPollMs = 100;

struct Transfer {
  std::string body;
  const OnChunk* on_chunk = nullptr;
  std::size_t max_body = SIZE_MAX;
  bool too_large = false;
};

std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  std::size_t length = size * count;
  // The pointer is followed unchecked, so it must be set before the transfer starts; an empty
  // function behind it means that nobody wants to hear of chunks.
  if (*transfer.on_chunk && !(*transfer.on_chunk)(length))
    return 0;  // curl ends the transfer with CURLE_WRITE_ERROR
  // Subtracting cannot wrap, as the body never exceeds max_body. With max_body 10 and 8 bytes
  // held, a chunk of 3 is refused whole (3 > 2) while one of 2 still fits.
  if (length > transfer.max_body - transfer.body.size()) {
    transfer.too_large = true;
    return 0;
  }
  transfer.body.append(data, length);
  return length;
}

struct MultiDone {
  CURLcode code = CURLE_OK;
  bool stopped = false;
};

// Runs the transfer in a multi handle, waking every 100 ms to look at `stop`: the easy
// interface would block for as long as the server keeps the connection alive.
MultiDone perform(const Curl& c, CURL* easy, const std::atomic<bool>* stop) {
  std::unique_ptr<CURLM, decltype(c.multi_cleanup)> multi(c.multi_init(), c.multi_cleanup);
  if (!multi || c.multi_add_handle(multi.get(), easy) != CURLM_OK)
    return {CURLE_OUT_OF_MEMORY, false};
  MultiDone done;
  int running = 1;
  while (running > 0) {
    if (c.multi_perform(multi.get(), &running) != CURLM_OK) {
      done.code = CURLE_RECV_ERROR;
      break;
    }
    if (running == 0)
      break;
    // A stop leaves `code` at CURLE_OK, so the caller has to look at `stopped` before it trusts
    // the code.
    if (stop && stop->load()) {
      done.stopped = true;
      break;
    }
    if (c.multi_poll(multi.get(), nullptr, 0, kStopPollMs, nullptr) != CURLM_OK) {
      done.code = CURLE_RECV_ERROR;
      break;
    }
  }
  // The transfer's own result arrives only as a message; multi_perform reports trouble with the
  // multi handle, not a failed download.
  int left = 0;
  while (CURLMsg* message = c.multi_info_read(multi.get(), &left)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
      done.code = message->data.result;
  }
  c.multi_remove_handle(multi.get(), easy);
  return done;
}

// curl has one code for its timeouts, so a transfer that runs out of time halfway through the body
// also lands in http_connect.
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
  const auto& loaded = curl();
  if (!loaded)
    return std::unexpected(loaded.error());
  const Curl& c = **loaded;
  std::unique_ptr<CURL, decltype(c.easy_cleanup)> easy(c.easy_init(), c.easy_cleanup);
  if (!easy)
    return updater_fail(ErrorKind::http_other, "curl did not start");
  CURL* h = easy.get();
  Transfer transfer{.on_chunk = &on_chunk, .max_body = request.max_body};
  c.easy_setopt(h, CURLOPT_URL, request.url.c_str());
  c.easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  c.easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  c.easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  c.easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  c.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  c.easy_setopt(h, CURLOPT_USERAGENT, kUserAgent);
  c.easy_setopt(h, CURLOPT_TIMEOUT, request.limit_seconds);
  c.easy_setopt(h, CURLOPT_CONNECTTIMEOUT, request.limit_seconds);
  // Together with the next option: less than 1 byte a second for read_timeout_seconds ends the
  // transfer. With the defaults, 20 and 120, the limit on the whole transfer strikes first.
  c.easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  c.easy_setopt(h, CURLOPT_LOW_SPEED_TIME, request.read_timeout_seconds);
  if (!request.ca_file.empty())
    c.easy_setopt(h, CURLOPT_CAINFO, request.ca_file.c_str());
  c.easy_setopt(h, CURLOPT_WRITEFUNCTION, on_data);
  c.easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  // curl keeps only a pointer to this list, so it has to live until perform returns. slist_append
  // copies the text, so `accept` need not.
  std::unique_ptr<curl_slist, decltype(c.slist_free_all)> headers(nullptr, c.slist_free_all);
  if (!request.accept.empty()) {
    std::string accept = "Accept: " + request.accept;
    headers.reset(c.slist_append(nullptr, accept.c_str()));
    c.easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  }
  const MultiDone done = perform(c, h, request.stop);
  if (done.stopped)
    return updater_fail(ErrorKind::http_transfer, "stopped by the quit");
  // Tested before the code, which is CURLE_WRITE_ERROR in this case and would be reported as
  // http_transfer.
  if (transfer.too_large)
    return updater_fail(ErrorKind::invalid,
                        "body larger than " + std::to_string(request.max_body) + " bytes");
  if (done.code != CURLE_OK)
    return updater_fail(kind_of(done.code), c.easy_strerror(done.code));
  long status = 0;
  // To curl a 404 is a completed transfer, so the status needs its own test; by now that answer's
  // body has passed through on_data like any other.
  c.easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299)
    return updater_fail(ErrorKind::http_other, "HTTP status " + std::to_string(status));
  return std::move(transfer.body);
}

}  // namespace pellora::updates
