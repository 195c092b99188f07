/*
 * Converts a Change to and from a JSON object whose "kind" member selects the variant. Reading
 * refuses an unknown kind, and writing emits just the members that reading accepts for that kind,
 * so the two functions must be changed together.
 */
#include <string_view>

#include "storage/organization.h"

namespace pellora::storage::organization {
namespace {

// Puts the key into both error sentences, so that a missing field can be told from one with an
// unreadable value.
template <class T>
Status member(const json::Value& value, std::string_view key, T& out) {
  const json::Value* item = value.find(key);
  if (!item)
    return fail("missing field `" + std::string(key) + "`");
  if (auto read = json::read(*item, out); !read)
    return fail("field `" + std::string(key) + "`: " + read.error());
  return {};
}

}  // namespace

Status json_read(const json::Value& value, Change& change) {
  if (!value.is_object())
    return json::mismatch(value, "an object");
  // Clears what the caller's object held before. The reorder branch sets no kind and relies on the
  // one a default Change has. After a failure the object may be partly filled.
  change = Change{};
  std::string kind;
  PL_TRY(member(value, "kind", kind));
  if (kind == "reorder") {
    // Keys are checked before the members are read, so a reorder that also carries "token" is
    // refused.
    PL_TRY(json::only_keys(value, {"kind", "ids"}));
    return member(value, "ids", change.ids);
  }
  if (kind == "move") {
    change.kind = Change::Kind::move;
    PL_TRY(json::only_keys(value, {"kind", "id", "revision", "from", "to", "blank"}));
    PL_TRY(member(value, "id", change.id));
    PL_TRY(member(value, "revision", change.revision));
    PL_TRY(member(value, "from", change.from));
    PL_TRY(member(value, "to", change.to));
    return member(value, "blank", change.blank);
  }
  if (kind == "undo") {
    change.kind = Change::Kind::undo;
    PL_TRY(json::only_keys(value, {"kind", "token"}));
    return member(value, "token", change.token);
  }
  return fail("unknown variant `" + kind + "`");
}

void json_write(std::string& out, const Change& change) {
  // Each member starts with its own comma, which is right because "kind" has already been written.
  auto key = [&](std::string_view name, const auto& v) {
    out.push_back(',');
    json::write_string(out, name);
    out.push_back(':');
    json::write(out, v);
  };
  out += "{\"kind\":";
  switch (change.kind) {
    case Change::Kind::reorder:
      out += "\"reorder\"";
      key("ids", change.ids);
      break;
    case Change::Kind::move:
      out += "\"move\"";
      key("id", change.id);
      key("revision", change.revision);
      key("from", change.from);
      key("to", change.to);
      key("blank", change.blank);
      break;
    case Change::Kind::undo:
      out += "\"undo\"";
      key("token", change.token);
      break;
  }
  out.push_back('}');
}

}  // namespace pellora::storage::organization
