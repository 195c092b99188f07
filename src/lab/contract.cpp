/*
 * Reads and writes the sample's actions and snapshots as JSON, choosing the action's form by its
 * "type" field. Reading is strict about which keys each form may have and names the field that
 * failed, while writing builds the action text by hand in a fixed key order.
 */
#include "lab/contract.h"

#include <initializer_list>
#include <string_view>

namespace pellora::lab::contract {
namespace {

template <class T>
Status read_field(const json::Value& v, std::string_view key, T& out) {
  const json::Value* item = v.find(key);
  if (!item)
    return fail("missing field `" + std::string(key) + "`");
  // The key is put before the inner error, so a failure inside a nested value still shows which
  // field held it.
  if (auto status = json::read(*item, out); !status)
    return fail("field `" + std::string(key) + "`: " + status.error());
  return {};
}

}  // namespace

Status json_read(const json::Value& v, Snapshot& out) {
  PL_TRY(json::only_keys(v, {"schemaVersion", "pageId", "revision", "title", "text"}));
  return json::detail::read_record(v, out);
}

void json_write(std::string& out, const Snapshot& snapshot) {
  json::detail::write_record(out, snapshot);
}

std::uint64_t Action::intent() const {
  // Works for each alternative because both carry an `intent` member.
  return std::visit([](const auto& action) { return action.intent; }, value);
}

Status json_read(const json::Value& v, Action& out) {
  if (!v.is_object())
    return json::mismatch(v, "an object");
  std::string type;
  // Read before the key check, because the allowed keys depend on the type: "requestId" belongs to
  // a collapse but not to an expand.
  PL_TRY(read_field(v, "type", type));
  if (type == "expand") {
    PL_TRY(json::only_keys(v, {"type", "intent"}));
    Expand expand;
    PL_TRY(read_field(v, "intent", expand.intent));
    out.value = expand;
    return {};
  }
  if (type == "collapse") {
    PL_TRY(json::only_keys(v, {"type", "intent", "requestId", "snapshot"}));
    Collapse collapse;
    PL_TRY(read_field(v, "intent", collapse.intent));
    PL_TRY(read_field(v, "requestId", collapse.request_id));
    PL_TRY(read_field(v, "snapshot", collapse.snapshot));
    // Assigned only after every field was read, so a failed read leaves `out` unchanged.
    out.value = std::move(collapse);
    return {};
  }
  return fail("unknown variant `" + type + "`, expected `collapse` or `expand`");
}

void json_write(std::string& out, const Action& action) {
  out += "{\"type\":";
  if (const auto* expand = std::get_if<Expand>(&action.value)) {
    out += "\"expand\",\"intent\":" + std::to_string(expand->intent);
  } else {
    const auto& collapse = std::get<Collapse>(action.value);
    out += "\"collapse\",\"intent\":" + std::to_string(collapse.intent) + ",\"requestId\":";
    // The request id is free text and goes through the string writer; the intent is a plain number
    // and needs no quoting.
    json::write_string(out, collapse.request_id);
    out += ",\"snapshot\":";
    json_write(out, collapse.snapshot);
  }
  out += "}";
}

}  // namespace pellora::lab::contract
