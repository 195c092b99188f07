// The agent wire messages: Request, Response, Outcome and Failure, their JSON form and the
// constructors both programs share. Keys are written in the order declared here; reading is
// strict for requests, failures and front-end outcomes, lenient for responses. Values only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"
#include "protocol/operation.h"

namespace pellora::protocol {

inline constexpr std::uint32_t kProtocol = 1;
inline constexpr std::string_view kLibraryVersion = "0.1.0";
inline constexpr std::uint64_t kRequestTimeoutMs = 30'000;
inline constexpr std::uint64_t kRetentionMs = 600'000;

// Outcome states.
namespace state {
inline constexpr std::string_view read = "read";
inline constexpr std::string_view saved = "saved";
inline constexpr std::string_view applied_pending_save = "appliedPendingSave";
inline constexpr std::string_view not_applied = "notApplied";
inline constexpr std::string_view unknown = "unknown";
}  // namespace state

struct Failure {
  std::string category;  // camelCase, for programs
  std::string message;   // one English sentence, for people
  bool operator==(const Failure&) const = default;
};

struct Outcome {
  std::string state;
  json::Value data;
  std::optional<Failure> failure;  // the "error" member

  static Outcome ok(std::string_view state, json::Value data);
  static Outcome error(std::string_view state, std::string_view category, std::string_view message);

  // An outcome on its own (from the front end): "state" and "data" required, "error" may be
  // missing or null, any other key refused.
  [[nodiscard]] static Result<Outcome> read(const json::Value& value);
  // {"state","data","error"}, null for absent data or error.
  void write(std::string& out) const;
  std::string to_json() const;
  bool operator==(const Outcome&) const = default;
};

struct Request {
  std::uint32_t protocol = kProtocol;
  std::string request_id;
  std::string instance_id;
  std::uint64_t expires_at = 0;
  Operation operation;

  // protocol 1, a fresh id, no instance, expiry 0, operation hello.
  static Request hello();
  // All five keys required, no other key; also the array of the five values in order.
  [[nodiscard]] static Result<Request> read(const json::Value& value);
  void write(std::string& out) const;
  std::string to_json() const;
};

struct Response {
  std::uint32_t protocol = kProtocol;
  std::string request_id;
  std::string instance_id;
  std::uint64_t expires_at = 0;
  Outcome outcome;

  // The request's identity, the answering instance and the outcome.
  static Response make(const Request& request, std::string_view instance_id, Outcome outcome);
  // A failure made without the application: fresh request id, no instance, expiry 0,
  // "notApplied".
  static Response transport(std::string_view category, std::string_view message);
  // Identity keys, "state" and "data" required; "error" may be missing or null; other keys
  // are ignored. Objects only.
  [[nodiscard]] static Result<Response> read(const json::Value& value);
  void write(std::string& out) const;
  std::string to_json() const;
};

// The hello answer's data, keys in ascending order.
json::Value hello_data(std::string_view profile, bool handler_ready);

}  // namespace pellora::protocol
