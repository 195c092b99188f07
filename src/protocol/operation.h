// What one agent request asks the application to do: 24 kinds, each with a fixed, ordered list
// of typed fields. An Operation always holds exactly the fields of its kind, so its encoding is
// canonical: the host re-encodes what it decoded, and that text is the receipt fingerprint.
// Values only; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace pellora::protocol {

enum class OpKind : std::uint8_t {
  hello,
  status,
  import_icon,
  result,
  list,
  search,
  read,
  append,
  attach,
  attachments,
  image,
  create,
  rename,
  replace,
  edit_text,
  replace_block,
  task,
  reorder,
  archive,
  unarchive,
  restore,
  open,
  expand,
  collapse,
};
inline constexpr std::size_t kOpKinds = 24;

enum class FieldType : std::uint8_t { string, u32, u64, boolean, strings, value };

struct FieldSpec {
  std::string_view key;
  FieldType type;
};

struct KindSpec {
  std::string_view tag;   // the "type" member
  std::string_view name;  // for decode descriptions: "Read", "EditText"
  std::span<const FieldSpec> fields;
  bool mutating;
};

const KindSpec& kind_info(OpKind kind);

// The value of read's "scope" when it is absent.
inline constexpr std::string_view read_scope() {
  return "all";
}

class Operation {
 public:
  using Fields = std::initializer_list<std::pair<std::string_view, json::Value>>;

  // A kind with every field set from `fields` by key; a field left out takes its type's empty
  // value. A key that the kind lacks, or a value of the wrong type, is a programming error
  // (std::logic_error).
  explicit Operation(OpKind kind = OpKind::hello, Fields fields = {});

  // Object form {"type": tag, fields...} or array form [tag, fields...]; see operation.cpp.
  [[nodiscard]] static Result<Operation> decode(const json::Value& value);

  OpKind kind() const { return kind_; }
  bool is_mutating() const { return kind_info(kind_).mutating; }
  std::string_view tag() const { return kind_info(kind_).tag; }

  // Field access by key; the key must belong to the kind (std::logic_error otherwise).
  const json::Value& field(std::string_view key) const;
  const std::string& text(std::string_view key) const { return field(key).as_string(); }
  std::uint64_t number(std::string_view key) const;
  std::vector<std::string> strings(std::string_view key) const;

  // Compact JSON: "type" first, then every field in declared order.
  void write(std::string& out) const;
  std::string encode() const;

  bool operator==(const Operation&) const = default;

 private:
  OpKind kind_;
  std::vector<json::Value> fields_;  // in the kind's declared order
};

}  // namespace pellora::protocol
