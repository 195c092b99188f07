/*
 * Builds, decodes, queries and writes operations by following the table behind kind_info. Each
 * value sits in fields_ at the same index as its FieldSpec, and the constructor fills every slot
 * first, so the accessors and the writer can walk both lists together. Decoding takes an object or
 * an array, finds the kind by its tag and passes each value through fits before storing it. Bad
 * input comes back as a failed Result, while a wrong key in the program's own code throws.
 */
#include "protocol/operation.h"

#include <limits>
#include <stdexcept>

namespace pellora::protocol {
namespace {

constexpr std::string_view kWhole = "internally tagged enum Operation";

std::unexpected<std::string> refuse(std::string_view what, std::string_view expected) {
  return fail(std::string(what) + ", expected " + std::string(expected));
}

// Integers written without fraction or exponent reach us as integers; nothing else counts.
bool fits(const json::Value& v, FieldType type) {
  std::uint64_t u = 0;
  switch (type) {
    case FieldType::string:
      return v.is_string();
    case FieldType::u32:
      return v.get_uint64(u) && u <= std::numeric_limits<std::uint32_t>::max();
    case FieldType::u64:
      return v.is_integer() && v.get_uint64(u);
    case FieldType::boolean:
      return v.is_bool();
    // An empty array passes; a single item of another type refuses the whole list.
    case FieldType::strings:
      if (!v.is_array())
        return false;
      for (const auto& item : v.as_array())
        if (!item.is_string())
          return false;
      return true;
    // Null passes too, so a field of this type can be present and still hold null.
    case FieldType::value:
      return true;
  }
  return false;
}

// Each value returned here would pass fits for its own type, so an operation with fields left out
// is still well typed.
json::Value empty_of(FieldType type) {
  switch (type) {
    case FieldType::string:
      return std::string();
    case FieldType::u32:
    case FieldType::u64:
      return std::uint64_t{0};
    case FieldType::boolean:
      return false;
    case FieldType::strings:
      return json::Array{};
    case FieldType::value:
      return nullptr;
  }
  return nullptr;
}

// Tags must match exactly, case included. The index of the matching row is itself the kind, so
// this relies on the table standing in enum order.
Result<OpKind> kind_of(const json::Value& tag) {
  if (!tag.is_string())
    return refuse("invalid type: " + std::string(tag.kind_name()), "variant identifier");
  for (std::size_t i = 0; i < kOpKinds; ++i) {
    auto kind = static_cast<OpKind>(i);
    if (kind_info(kind).tag == tag.as_string())
      return kind;
  }
  return refuse("unknown variant `" + tag.as_string() + "`", "variant identifier");
}

std::string variant_name(const KindSpec& s) {
  return "struct variant Operation::" + std::string(s.name);
}

std::string field_error(const KindSpec& s, const FieldSpec& f) {
  return "invalid type for field `" + std::string(f.key) + "`, expected " + variant_name(s);
}

}  // namespace

// The first loop must give every field a slot, because the second assigns by index. For rename
// with only "id" given, revision stays 0. If a key is repeated, the last value wins.
Operation::Operation(OpKind kind, Fields fields) : kind_(kind) {
  const auto& s = kind_info(kind);
  for (const auto& f : s.fields)
    fields_.push_back(empty_of(f.type));
  for (const auto& [key, value] : fields) {
    std::size_t i = 0;
    while (i < s.fields.size() && s.fields[i].key != key)
      ++i;
    if (i == s.fields.size() || !fits(value, s.fields[i].type))
      throw std::logic_error("operation field " + std::string(key));
    fields_[i] = value;
  }
}

Result<Operation> Operation::decode(const json::Value& value) {
  if (value.is_object()) {
    const auto& members = value.as_object();
    const json::Value* tag = value.find("type");
    if (!tag)
      return fail("missing field `type`, expected " + std::string(kWhole));
    auto kind = kind_of(*tag);
    if (!kind)
      return fail(kind.error());
    Operation op(*kind);
    const auto& s = kind_info(*kind);
    if (s.fields.empty())
      return op;  // a kind without fields ignores every other member
    for (const auto& [key, member] : members) {
      if (key == "type")
        continue;
      std::size_t i = 0;
      while (i < s.fields.size() && s.fields[i].key != key)
        ++i;
      if (i == s.fields.size())
        return fail("unknown field `" + key + "`, expected " + variant_name(s));
      if (!fits(member, s.fields[i].type))
        return fail(field_error(s, s.fields[i]));
      op.fields_[i] = member;
    }
    // Asks the input rather than `op`, whose slots already hold empty values: a revision of 0
    // there could be either sent or missing.
    for (std::size_t i = 0; i < s.fields.size(); ++i) {
      if (value.find(s.fields[i].key))
        continue;
      if (*kind == OpKind::read && s.fields[i].key == "scope") {
        op.fields_[i] = std::string(read_scope());
        continue;
      }
      return fail("missing field `" + std::string(s.fields[i].key) + "`, expected " +
                  variant_name(s));
    }
    return op;
  }
  if (value.is_array()) {
    const auto& items = value.as_array();
    if (items.empty())
      return refuse("invalid length 0", std::string(kWhole));
    auto kind = kind_of(items[0]);
    if (!kind)
      return fail(kind.error());
    Operation op(*kind);
    const auto& s = kind_info(*kind);
    std::size_t given = items.size() - 1;
    // Rename has 3 fields and so needs an array of 4 items, while read takes 2 or 3 because its
    // scope may be left out. A kind without fields accepts its tag alone here, though its object
    // form lets extra members pass.
    std::size_t least = *kind == OpKind::read ? 1 : s.fields.size();
    if (given < least || given > s.fields.size()) {
      std::size_t n = s.fields.size();
      return refuse(
          "invalid length " + std::to_string(given),
          variant_name(s) + " with " + std::to_string(n) + (n == 1 ? " element" : " elements"));
    }
    for (std::size_t i = 0; i < given; ++i) {
      // Item 0 is the tag, so field i is found at i + 1.
      if (!fits(items[i + 1], s.fields[i].type))
        return fail(field_error(s, s.fields[i]));
      op.fields_[i] = items[i + 1];
    }
    if (given < s.fields.size())
      op.fields_[1] = std::string(read_scope());  // read ended after its "id"
    return op;
  }
  return refuse("invalid type: " + std::string(value.kind_name()), kWhole);
}

// The reference points into this operation, so it must not be kept after the operation is
// destroyed or assigned to.
const json::Value& Operation::field(std::string_view key) const {
  const auto& s = kind_info(kind_);
  for (std::size_t i = 0; i < s.fields.size(); ++i)
    if (s.fields[i].key == key)
      return fields_[i];
  throw std::logic_error("operation has no field " + std::string(key));
}

std::uint64_t Operation::number(std::string_view key) const {
  std::uint64_t u = 0;
  field(key).get_uint64(u);
  return u;
}

// The items need no type check, since fits admits only arrays of strings to such a field.
std::vector<std::string> Operation::strings(std::string_view key) const {
  std::vector<std::string> out;
  for (const auto& item : field(key).as_array())
    out.push_back(item.as_string());
  return out;
}

// The object and array forms of one request end in the same text, since neither the input's member
// order nor a left-out scope shows here.
void Operation::write(std::string& out) const {
  const auto& s = kind_info(kind_);
  out += "{\"type\":";
  json::write_string(out, s.tag);
  for (std::size_t i = 0; i < s.fields.size(); ++i) {
    out.push_back(',');
    json::write_string(out, s.fields[i].key);
    out.push_back(':');
    out += json::write(fields_[i]);
  }
  out.push_back('}');
}

std::string Operation::encode() const {
  std::string out;
  write(out);
  return out;
}

}  // namespace pellora::protocol
