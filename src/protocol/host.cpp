/*
 * Answers the requests of one connection in turn, each going through the identity checks, the
 * receipts and then execution. Mutating requests are admitted to the receipt cache before they run
 * and have their outcome stored before the response is written, so a client that loses the
 * connection can ask again. The receipts mutex is taken for single cache calls and is free during
 * execution, which lets other connections go on.
 */
#include "protocol/host.h"

#include "protocol/data_base.h"
#include "protocol/frame.h"

namespace pellora::protocol::host {

std::optional<Outcome> screen(const Request& request, std::string_view instance_id,
                              std::uint64_t now, const std::function<json::Value()>& hello) {
  if (request.protocol != kProtocol)
    return Outcome::error(state::not_applied, "protocolMismatch", "Expected protocol 1");
  // Comes before the instance and expiry checks, so a client that does not yet know the instance
  // id still gets an answer.
  if (request.operation.kind() == OpKind::hello)
    return Outcome::ok(state::read, hello ? hello() : json::Value());
  // An expiry equal to `now` has already passed. With the horizon check below, the accepted range
  // is now < expires_at <= now + kRetentionMs.
  if (request.instance_id != instance_id || request.expires_at <= now)
    return Outcome::error(
        state::unknown, "requestExpired",
        "Instance changed or request expired; inspect the page before issuing a new request");
  if (request.request_id.empty() || request.request_id.size() > kMaxRequestIdBytes ||
      request.expires_at > now + kRetentionMs)
    return Outcome::error(state::not_applied, "invalidInput", "Invalid request identity or expiry");
  // The colon makes the match exact: for instance "ab", "ab:7" passes and "abc:7" does not.
  std::string prefix = std::string(instance_id) + ":";
  if (!request.request_id.starts_with(prefix))
    return Outcome::error(state::unknown, "requestExpired",
                          "Request ID belongs to another instance");
  return std::nullopt;
}

Outcome decide(const Request& request, const Rules& rules) {
  // Read once, so the checks and the cache judge expiry by the same moment.
  std::uint64_t now = rules.clock ? rules.clock() : protocol::now();
  if (auto answer = screen(request, rules.instance_id, now, rules.hello_data))
    return std::move(*answer);
  auto& receipts = *rules.receipts;
  if (request.operation.kind() == OpKind::result) {
    std::lock_guard lock(receipts.mutex);
    return receipts.cache.result(request.request_id, now);
  }
  bool mutating = request.operation.is_mutating();
  if (mutating) {
    std::lock_guard lock(receipts.mutex);
    if (auto answer = receipts.cache.admit(request, now))
      return std::move(*answer);
  }
  Outcome outcome = rules.execute(request);
  // After a "timeout" the receipt keeps what it held, and a retry is answered from that.
  if (mutating && !(outcome.failure && outcome.failure->category == "timeout")) {
    std::lock_guard lock(receipts.mutex);
    receipts.cache.update(request.request_id, outcome);
  }
  return outcome;
}

void serve(int stream, const Rules& rules) {
  using clock = std::chrono::steady_clock;
  for (int read = 0; read < kRequestsPerConnection; ++read) {
    auto request = read_request(stream, clock::now() + rules.read_timeout);
    if (!request)
      return;
    Outcome outcome = decide(*request, rules);
    auto response = Response::make(*request, rules.instance_id, std::move(outcome));
    // The write deadline starts after execution, so slow work does not use up the time for
    // sending.
    if (!write_response(stream, response, clock::now() + rules.write_timeout))
      return;
  }
}

}  // namespace pellora::protocol::host
