/*
 * Reads and writes the two bridge records whose JSON form is coded by hand: Action, a variant
 * tagged by "type", and Outcome, an optional error. The reader and writer of a record must change
 * together, as must the key list and the field reads inside each Action branch.
 */
#include "search_window/records.h"

#include <string_view>

#include "base/json_record.h"
#include "island/required_field.h"

namespace pellora::search_window {

namespace {

using island::read_required;

// Starts with a comma, so it can only follow an earlier member; in Action that is always "type".
void key(std::string& out, std::string_view name) {
  out += ',';
  json::write_string(out, name);
  out += ':';
}

}  // namespace

// Reads the tag first, since it decides which keys are allowed. `out` is assigned only after its
// branch has read everything, so a failed read leaves it as it was.
Status json_read(const json::Value& v, Action& out) {
  if (!v.is_object())
    return json::mismatch(v, "an object");
  std::string type;
  PL_TRY(read_required(v, "type", type));
  if (type == "prepare") {
    PL_TRY(json::only_keys(v, {"type"}));
    out.kind = action::Prepare{};
  } else if (type == "navigate") {
    // The tag itself has to be in the list, or every navigate action would be refused.
    PL_TRY(json::only_keys(v, {"type", "id", "state", "revision", "query"}));
    action::Navigate n;
    PL_TRY(read_required(v, "id", n.id));
    PL_TRY(read_required(v, "state", n.state));
    PL_TRY(read_required(v, "revision", n.revision));
    PL_TRY(read_required(v, "query", n.query));
    out.kind = std::move(n);
  } else if (type == "restore") {
    PL_TRY(json::only_keys(v, {"type", "id", "revision"}));
    action::Restore r;
    PL_TRY(read_required(v, "id", r.id));
    PL_TRY(read_required(v, "revision", r.revision));
    out.kind = std::move(r);
  } else {
    return fail("unknown action type `" + type + "`");
  }
  return {};
}

// A restore with id "a" and revision 3 gives {"type":"restore","id":"a","revision":3}. A new
// variant alternative needs a branch here, or its tag would have no value.
void json_write(std::string& out, const Action& a) {
  out += "{\"type\":";
  if (std::holds_alternative<action::Prepare>(a.kind)) {
    out += "\"prepare\"";
  } else if (const auto* n = std::get_if<action::Navigate>(&a.kind)) {
    out += "\"navigate\"";
    key(out, "id");
    json::write_string(out, n->id);
    key(out, "state");
    json::write_string(out, n->state);
    key(out, "revision");
    out += std::to_string(n->revision);
    key(out, "query");
    json::write_string(out, n->query);
  } else if (const auto* r = std::get_if<action::Restore>(&a.kind)) {
    out += "\"restore\"";
    key(out, "id");
    json::write_string(out, r->id);
    key(out, "revision");
    out += std::to_string(r->revision);
  }
  out += '}';
}

Status json_read(const json::Value& v, Outcome& out) {
  if (!v.is_object())
    return json::mismatch(v, "an object");
  // Clears any earlier error, so an object without the key reads as success.
  out.error.reset();
  if (const json::Value* error = v.find("error"))
    PL_TRY(json::read(*error, out.error));
  return {};
}

// Success is written as an explicit null, so the key is present either way.
void json_write(std::string& out, const Outcome& o) {
  out += "{\"error\":";
  if (o.error)
    json::write_string(out, *o.error);
  else
    out += "null";
  out += '}';
}

}  // namespace pellora::search_window
