// The one JSON module. A Value is a dynamic JSON tree: integers and fractions stay distinct,
// 64-bit integers never pass through a double, and objects keep their keys in byte order.
// Typed records are read and written through base/json_record.h.
//
// Reading refuses more than 127 levels of nesting, invalid UTF-8, lone surrogates and repeated
// keys. Writing escapes neither "/" nor non-ASCII text. Strings may hold U+0000.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/result.h"

namespace pellora::json {

inline constexpr int kMaxDepth = 127;

class Value;
using Array = std::vector<Value>;
using Object = std::map<std::string, Value, std::less<>>;

namespace detail {
// An object on the heap. Unlike std::vector, std::map may not be instantiated while its element
// type is incomplete, which Value is inside its own definition; the box defers that. A box
// left empty by a move reads as an empty object.
class ObjectBox {
 public:
  ObjectBox() = default;
  explicit ObjectBox(Object object);
  ObjectBox(const ObjectBox& other);
  ObjectBox(ObjectBox&&) noexcept = default;
  ObjectBox& operator=(const ObjectBox& other);
  ObjectBox& operator=(ObjectBox&&) noexcept = default;
  ~ObjectBox();

  const Object& get() const;
  Object& get();
  bool operator==(const ObjectBox& other) const;

 private:
  std::unique_ptr<Object> object_;
};
}  // namespace detail

class Value {
 public:
  // Non-negative integers are held as uint64, negative ones as int64.
  using Data = std::variant<std::nullptr_t, bool, std::int64_t, std::uint64_t, double, std::string,
                            Array, detail::ObjectBox>;

  Value() : data_(nullptr) {}
  Value(std::nullptr_t) : data_(nullptr) {}
  Value(bool b) : data_(b) {}
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
  Value(I i) {
    if constexpr (std::is_signed_v<I>) {
      if (i < 0) {
        data_ = static_cast<std::int64_t>(i);
        return;
      }
    }
    data_ = static_cast<std::uint64_t>(i);
  }
  Value(double d) : data_(d) {}
  Value(std::string s) : data_(std::move(s)) {}
  Value(std::string_view s) : data_(std::string(s)) {}
  Value(const char* s) : data_(std::string(s)) {}
  Value(Array a) : data_(std::move(a)) {}
  Value(Object o);

  bool is_null() const { return std::holds_alternative<std::nullptr_t>(data_); }
  bool is_bool() const { return std::holds_alternative<bool>(data_); }
  bool is_integer() const {
    return std::holds_alternative<std::int64_t>(data_) ||
           std::holds_alternative<std::uint64_t>(data_);
  }
  bool is_fraction() const { return std::holds_alternative<double>(data_); }
  bool is_number() const { return is_integer() || is_fraction(); }
  bool is_string() const { return std::holds_alternative<std::string>(data_); }
  bool is_array() const { return std::holds_alternative<Array>(data_); }
  bool is_object() const { return std::holds_alternative<detail::ObjectBox>(data_); }

  // Accessors for a kind already checked; they are undefined for another kind.
  bool as_bool() const { return std::get<bool>(data_); }
  const std::string& as_string() const { return std::get<std::string>(data_); }
  std::string& as_string() { return std::get<std::string>(data_); }
  const Array& as_array() const { return std::get<Array>(data_); }
  Array& as_array() { return std::get<Array>(data_); }
  const Object& as_object() const { return std::get<detail::ObjectBox>(data_).get(); }
  Object& as_object() { return std::get<detail::ObjectBox>(data_).get(); }
  double as_double() const;  // any number

  // Integer in range, or nothing (also for fractions).
  bool get_int64(std::int64_t& out) const;
  bool get_uint64(std::uint64_t& out) const;

  // Object member, or null when absent or this is no object.
  const Value* find(std::string_view key) const;
  // Sets a member, turning a null value into an empty object first.
  Value& operator[](std::string_view key);

  // A short name of the kind, for mismatch descriptions: "null", "a boolean", "a string", ...
  std::string_view kind_name() const;

  const Data& data() const { return data_; }
  bool operator==(const Value& other) const = default;

 private:
  Data data_;
};

[[nodiscard]] Result<Value> parse(std::string_view text);
std::string write(const Value& value);

// Appends `text` as a quoted JSON string.
void write_string(std::string& out, std::string_view text);
// Appends a number in the shortest form that reads back to the same double; a fraction keeps
// a decimal point so that it reads back as a fraction.
void write_double(std::string& out, double d);

}  // namespace pellora::json
