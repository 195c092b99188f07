/*
 * Turns requests, responses and outcomes into JSON text and back. Reading goes through small
 * helpers that return either a value or a sentence about the bad field, and the first failure ends
 * the read; writing appends pieces to one string owned by the caller. Requests and responses share
 * the identity helpers, and a response shares its outcome members with a lone outcome, so each
 * layout is kept in one place. The readers check shape and number range, but compare neither the
 * protocol with kProtocol nor the expiry with a clock.
 */
#include "protocol/messages.h"

#include <limits>

#include "base/ids.h"
#include "base/json_record.h"

namespace pellora::protocol {
namespace {

// The pointer reaches into `object`, so it is good only while that value lives unchanged. A key
// present with null counts as found; only an absent one fails.
Result<const json::Value*> member(const json::Value& object, std::string_view key) {
  const json::Value* v = object.find(key);
  if (!v)
    return fail("missing field `" + std::string(key) + "`");
  return v;
}

Result<std::string> string_of(const json::Value& object, std::string_view key) {
  auto v = member(object, key);
  if (!v)
    return fail(v.error());
  if (!(*v)->is_string())
    return fail("field `" + std::string(key) + "`: expected a string");
  return (*v)->as_string();
}

// `max` itself is allowed: with the uint32 limit, 4294967295 passes and 4294967296 is refused.
Result<std::uint64_t> unsigned_of(const json::Value& v, std::string_view key, std::uint64_t max) {
  std::uint64_t u = 0;
  if (!v.is_integer() || !v.get_uint64(u) || u > max)
    return fail("field `" + std::string(key) + "`: expected an unsigned integer in range");
  return u;
}

// Three results are possible: an empty optional for a missing or null error, a Failure when both
// strings are there, and a failed Result for anything else, extra keys included.
Result<std::optional<Failure>> failure_of(const json::Value* v) {
  if (!v || v->is_null())
    return std::optional<Failure>();
  if (!v->is_object())
    return fail("field `error`: expected an object or null");
  PL_TRY(json::only_keys(*v, {"category", "message"}));
  auto category = string_of(*v, "category");
  if (!category)
    return fail(category.error());
  auto message = string_of(*v, "message");
  if (!message)
    return fail(message.error());
  return std::optional<Failure>(Failure{*category, *message});
}

// "state", "data" and "error" of an outcome, on its own or flattened into a response.
Result<Outcome> outcome_members(const json::Value& value) {
  auto state = string_of(value, "state");
  if (!state)
    return fail(state.error());
  auto data = member(value, "data");
  if (!data)
    return fail(data.error());
  auto error = failure_of(value.find("error"));
  if (!error)
    return fail(error.error());
  // The first star opens the Result and the second follows the pointer, so the outcome gets its
  // own copy of the data.
  return Outcome{*state, **data, *error};
}

// The four identity members shared by requests and responses.
template <class Message>
Status read_identity(const json::Value& v, Message& r) {
  // `r` is filled step by step and stays partly set after a failure; both callers drop it then.
  auto protocol = member(v, "protocol");
  if (!protocol)
    return fail(protocol.error());
  auto p = unsigned_of(**protocol, "protocol", std::numeric_limits<std::uint32_t>::max());
  if (!p)
    return fail(p.error());
  // The cast loses nothing, because the limit above is the uint32 maximum.
  r.protocol = static_cast<std::uint32_t>(*p);
  auto request_id = string_of(v, "requestId");
  if (!request_id)
    return fail(request_id.error());
  r.request_id = *request_id;
  auto instance_id = string_of(v, "instanceId");
  if (!instance_id)
    return fail(instance_id.error());
  r.instance_id = *instance_id;
  auto expires = member(v, "expiresAt");
  if (!expires)
    return fail(expires.error());
  auto e = unsigned_of(**expires, "expiresAt", std::numeric_limits<std::uint64_t>::max());
  if (!e)
    return fail(e.error());
  r.expires_at = *e;
  return {};
}

// Leaves the object open and without a trailing comma; the caller adds its own members and the
// closing brace.
void write_identity(std::string& out, std::uint32_t protocol, const std::string& request_id,
                    const std::string& instance_id, std::uint64_t expires_at) {
  out += "{\"protocol\":" + std::to_string(protocol) + ",\"requestId\":";
  json::write_string(out, request_id);
  out += ",\"instanceId\":";
  json::write_string(out, instance_id);
  out += ",\"expiresAt\":" + std::to_string(expires_at);
}

// Writes no outer braces and no leading comma, so the same text fits inside a lone outcome and
// after the identity keys of a response.
void write_outcome_members(std::string& out, const Outcome& o) {
  out += "\"state\":";
  json::write_string(out, o.state);
  out += ",\"data\":" + json::write(o.data) + ",\"error\":";
  if (!o.failure) {
    out += "null";
    return;
  }
  out += "{\"category\":";
  json::write_string(out, o.failure->category);
  out += ",\"message\":";
  json::write_string(out, o.failure->message);
  out += "}";
}

}  // namespace

Outcome Outcome::ok(std::string_view state, json::Value data) {
  return Outcome{std::string(state), std::move(data), std::nullopt};
}

Outcome Outcome::error(std::string_view state, std::string_view category,
                       std::string_view message) {
  // The null data is still written as a member, which matters because outcome_members refuses an
  // outcome without the "data" key.
  return Outcome{std::string(state), nullptr, Failure{std::string(category), std::string(message)}};
}

Result<Outcome> Outcome::read(const json::Value& value) {
  if (!value.is_object())
    return fail("expected an outcome object");
  PL_TRY(json::only_keys(value, {"state", "data", "error"}));
  return outcome_members(value);
}

void Outcome::write(std::string& out) const {
  out.push_back('{');
  write_outcome_members(out, *this);
  out.push_back('}');
}

std::string Outcome::to_json() const {
  std::string out;
  write(out);
  return out;
}

Request Request::hello() {
  return Request{kProtocol, new_id(), "", 0, Operation(OpKind::hello)};
}

Result<Request> Request::read(const json::Value& value) {
  json::Object object;
  // The array form is first turned into the object form, so both take the same path below. The
  // position picks the key: [1, "a", "b", 9, op] becomes protocol 1, requestId "a", instanceId "b"
  // and expiresAt 9.
  if (value.is_array()) {
    const auto& items = value.as_array();
    if (items.size() != 5)
      return fail("expected a request of 5 elements");
    constexpr std::string_view keys[] = {"protocol", "requestId", "instanceId", "expiresAt",
                                         "operation"};
    for (std::size_t i = 0; i < 5; ++i)
      object.emplace(std::string(keys[i]), items[i]);
  } else if (value.is_object()) {
    object = value.as_object();
    // Only the object form needs this check, since the array's keys come from the fixed list
    // above.
    PL_TRY(
        json::only_keys(value, {"protocol", "requestId", "instanceId", "expiresAt", "operation"}));
  } else {
    return fail("expected a request object");
  }
  // The pointers that member() returns below reach into `v`, so it has to outlive the decoding of
  // the operation.
  json::Value v(std::move(object));
  Request r;
  PL_TRY(read_identity(v, r));
  auto operation = member(v, "operation");
  if (!operation)
    return fail(operation.error());
  auto op = Operation::decode(**operation);
  if (!op)
    return fail("field `operation`: " + op.error());
  r.operation = std::move(*op);
  return r;
}

void Request::write(std::string& out) const {
  write_identity(out, protocol, request_id, instance_id, expires_at);
  out += ",\"operation\":";
  operation.write(out);
  out.push_back('}');
}

std::string Request::to_json() const {
  std::string out;
  write(out);
  return out;
}

// The request id and expiry are carried over, so the asker can match the answer to its request.
// The protocol is this build's own number, not the one the request came with.
Response Response::make(const Request& request, std::string_view instance_id, Outcome outcome) {
  return Response{kProtocol, request.request_id, std::string(instance_id), request.expires_at,
                  std::move(outcome)};
}

Response Response::transport(std::string_view category, std::string_view message) {
  // A whole hello request is built here just to take its fresh id.
  return Response{kProtocol, Request::hello().request_id, "", 0,
                  Outcome::error(state::not_applied, category, message)};
}

// Unknown keys pass at the top level, but failure_of still refuses extra ones inside "error".
Result<Response> Response::read(const json::Value& value) {
  if (!value.is_object())
    return fail("expected a response object");
  Response r;
  PL_TRY(read_identity(value, r));
  auto outcome = outcome_members(value);
  if (!outcome)
    return fail(outcome.error());
  r.outcome = std::move(*outcome);
  return r;
}

void Response::write(std::string& out) const {
  write_identity(out, protocol, request_id, instance_id, expires_at);
  out.push_back(',');
  write_outcome_members(out, outcome);
  out.push_back('}');
}

std::string Response::to_json() const {
  std::string out;
  write(out);
  return out;
}

// Only the profile and handlerReady vary between calls. Both durations are in milliseconds: 30000
// is half a minute, 600000 ten minutes.
json::Value hello_data(std::string_view profile, bool handler_ready) {
  json::Object data;
  data.emplace("appVersion", std::string(kLibraryVersion));
  data.emplace("connectionReady", true);
  data.emplace("handlerReady", handler_ready);
  data.emplace("profile", std::string(profile));
  data.emplace("requestTimeoutMs", kRequestTimeoutMs);
  data.emplace("retentionMs", kRetentionMs);
  return data;
}

}  // namespace pellora::protocol
