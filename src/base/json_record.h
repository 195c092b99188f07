// Typed JSON: records, enumerations, containers and numbers read from and written to JSON.
//
// A record declares its fields once, for both directions:
//
//   struct Receipt {
//     std::string request_id;
//     std::uint64_t revision = 0;
//     static constexpr auto json_fields() {
//       return std::tuple{json::field("requestId", &Receipt::request_id),
//                         json::field("revision", &Receipt::revision)};
//     }
//   };
//
// Records write their keys in declared order and ignore unknown keys when read. A missing key is
// an error unless the field is a std::optional, which also reads null as none. An enumeration
// names its values with a `json_names(E)` function found by argument-dependent lookup. Any
// other type joins by declaring `Status json_read(const Value&, T&)` and
// `void json_write(std::string&, const T&)` beside itself.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/json.h"

namespace pellora::json {

// Ties a JSON key to a member pointer. The key is only a view, so its text must outlive the field,
// as a string literal does.
template <class C, class M>
struct Field {
  std::string_view key;
  M C::* member;
};

template <class C, class M>
constexpr Field<C, M> field(std::string_view key, M C::* member) {
  return {key, member};
}

template <class T>
concept Record = requires { T::json_fields(); };

// The argument of json_names only selects the overload; its result is walked as pairs of value and
// name.
template <class T>
concept NamedEnum = std::is_enum_v<T> && requires(T e) { json_names(e); };

// Both hooks are required. read and write test this before the built-in kinds, so a record that
// also has the hooks uses them.
template <class T>
concept Custom = requires(const Value& v, T& t, std::string& out) {
  { json_read(v, t) } -> std::same_as<Status>;
  json_write(out, std::as_const(t));
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// A string where a number is due gives "invalid type: a string, expected an integer".
inline Status mismatch(const Value& v, std::string_view expected) {
  return fail("invalid type: " + std::string(v.kind_name()) + ", expected " +
              std::string(expected));
}

template <class T>
Status read(const Value& v, T& out);
// Declared ahead because records and containers write their parts through it. For a part of a
// standard type, argument-dependent lookup would not search this namespace.
template <class T>
void write(std::string& out, const T& value);
template <class T>
Status read_container(const Value& v, std::vector<T>& out);
template <class T, std::size_t N>
Status read_container(const Value& v, std::array<T, N>& out);
template <class A, class B>
Status read_container(const Value& v, std::pair<A, B>& out);
template <class T>
Status read_container(const Value& v, std::map<std::string, T, std::less<>>& out);

// Refuses an object holding any key that is not one of `keys`; missing keys are the reader's.
inline Status only_keys(const Value& v, std::initializer_list<std::string_view> keys) {
  // Keys come in byte order, so the error names the first unknown one in that order. An empty list
  // refuses every key.
  if (!v.is_object())
    return mismatch(v, "an object");
  for (const auto& [key, item] : v.as_object()) {
    bool known = false;
    for (std::string_view allowed : keys)
      known = known || key == allowed;
    if (!known)
      return fail("unknown field `" + key + "`");
  }
  return {};
}

namespace detail {

// A fraction is refused even when whole, such as 3.0. The number is fetched at 64 bits and
// narrowed only after the range check: 300 for an 8-bit unsigned target fails, and out is
// untouched.
template <class T>
Status read_integer(const Value& v, T& out) {
  if (!v.is_integer())
    return mismatch(v, "an integer");
  if constexpr (std::is_signed_v<T>) {
    std::int64_t i = 0;
    if (!v.get_int64(i) || i < std::numeric_limits<T>::min() || i > std::numeric_limits<T>::max())
      return fail("integer out of range for " + std::to_string(sizeof(T) * 8) + "-bit signed");
    out = static_cast<T>(i);
  } else {
    std::uint64_t u = 0;
    // A negative number already fails in get_uint64, so -1 is reported as out of range.
    if (!v.get_uint64(u) || u > std::numeric_limits<T>::max())
      return fail("integer out of range for " + std::to_string(sizeof(T) * 8) + "-bit unsigned");
    out = static_cast<T>(u);
  }
  return {};
}

template <class T>
Status read_record(const Value& v, T& out) {
  if (!v.is_object())
    return mismatch(v, "an object");
  // Holds the first failure. Fields are read in declared order straight into out, so those before
  // the failing one have already changed.
  Status status;
  std::apply(
      [&](const auto&... f) {
        auto one = [&](const auto& fd) {
          // The fold below can't stop early; after a failure each remaining field returns here.
          if (!status)
            return;
          auto& member = out.*(fd.member);
          using M = std::remove_cvref_t<decltype(member)>;
          const Value* item = v.find(fd.key);
          if (!item) {
            // Resetting matters when out is reused, or an absent key would leave the old value in
            // place.
            if constexpr (IsOptional<M>::value) {
              member.reset();
            } else {
              status = fail("missing field `" + std::string(fd.key) + "`");
            }
            return;
          }
          if (auto r = read(*item, member); !r) {
            // Each level adds its own key in front, so an error deep in nested records reads as a
            // path from the outermost field inwards.
            status = fail("field `" + std::string(fd.key) + "`: " + r.error());
          }
        };
        (one(f), ...);
      },
      T::json_fields());
  return status;
}

// A record read that also refuses any key its fields don't name.
template <class T>
Status read_record_strict(const Value& v, T& out) {
  if (!v.is_object())
    return mismatch(v, "an object");
  // Runs before any field is read, so an unknown key leaves out untouched. Only this level is
  // strict: nested records go through read, which ignores unknown keys.
  for (const auto& [key, item] : v.as_object()) {
    const bool known =
        std::apply([&](const auto&... f) { return ((f.key == key) || ...); }, T::json_fields());
    if (!known)
      return fail("unknown field `" + key + "`");
  }
  return read_record(v, out);
}

// No field is skipped: an empty optional still writes its key, with null.
template <class T>
void write_record(std::string& out, const T& value) {
  out.push_back('{');
  bool first = true;
  std::apply(
      [&](const auto&... f) {
        auto one = [&](const auto& fd) {
          if (!first)
            out.push_back(',');
          first = false;
          write_string(out, fd.key);
          out.push_back(':');
          write(out, value.*(fd.member));
        };
        (one(f), ...);
      },
      T::json_fields());
  out.push_back('}');
}

}  // namespace detail

// The order of the branches decides: bool comes before the integers because it is an integral type
// too, and whatever matches nothing falls to read_container, which fails to compile for a type
// without an overload.
template <class T>
Status read(const Value& v, T& out) {
  if constexpr (std::is_same_v<T, Value>) {
    out = v;
    return {};
  } else if constexpr (Custom<T>) {
    return json_read(v, out);
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!v.is_bool())
      return mismatch(v, "a boolean");
    out = v.as_bool();
    return {};
  } else if constexpr (std::is_integral_v<T>) {
    return detail::read_integer(v, out);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!v.is_number())
      return mismatch(v, "a number");
    // Integers are accepted too, so 3 reads as 3.0; a large one may be rounded.
    out = static_cast<T>(v.as_double());
    return {};
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!v.is_string())
      return mismatch(v, "a string");
    out = v.as_string();
    return {};
  } else if constexpr (NamedEnum<T>) {
    if (!v.is_string())
      return mismatch(v, "a string");
    for (const auto& [e, name] : json_names(T{})) {
      if (name == v.as_string()) {
        out = e;
        return {};
      }
    }
    return fail("unknown variant `" + v.as_string() + "`");
  } else if constexpr (IsOptional<T>::value) {
    if (v.is_null()) {
      out.reset();
      return {};
    }
    // Read into a local first, so a failure leaves the optional as it was.
    typename T::value_type inner{};
    PL_TRY(read(v, inner));
    out = std::move(inner);
    return {};
  } else if constexpr (Record<T>) {
    return detail::read_record(v, out);
  } else {
    return read_container(v, out);
  }
}

template <class T>
Status read_container(const Value& v, std::vector<T>& out) {
  if (!v.is_array())
    return mismatch(v, "an array");
  // The old elements go before the new ones are read; after a failure out holds those read so far.
  out.clear();
  out.reserve(v.as_array().size());
  for (const auto& item : v.as_array()) {
    T t{};
    PL_TRY(read(item, t));
    out.push_back(std::move(t));
  }
  return {};
}

template <class T, std::size_t N>
Status read_container(const Value& v, std::array<T, N>& out) {
  if (!v.is_array())
    return mismatch(v, "an array");
  // The length must match exactly. Elements are then read in place, so a failure at index 2 has
  // already replaced 0 and 1.
  if (v.as_array().size() != N)
    return fail("invalid length " + std::to_string(v.as_array().size()) + ", expected " +
                std::to_string(N));
  for (std::size_t i = 0; i < N; ++i)
    PL_TRY(read(v.as_array()[i], out[i]));
  return {};
}

// A pair is an array of exactly two items, the form write gives it.
template <class A, class B>
Status read_container(const Value& v, std::pair<A, B>& out) {
  if (!v.is_array())
    return mismatch(v, "an array");
  if (v.as_array().size() != 2)
    return fail("invalid length " + std::to_string(v.as_array().size()) + ", expected 2");
  PL_TRY(read(v.as_array()[0], out.first));
  return read(v.as_array()[1], out.second);
}

template <class T>
Status read_container(const Value& v, std::map<std::string, T, std::less<>>& out) {
  if (!v.is_object())
    return mismatch(v, "an object");
  out.clear();
  for (const auto& [key, item] : v.as_object()) {
    T t{};
    PL_TRY(read(item, t));
    // Keys of a parsed object are unique, so every entry is inserted.
    out.emplace(key, std::move(t));
  }
  return {};
}

template <class T>
void write(std::string& out, const T& value) {
  if constexpr (std::is_same_v<T, Value>) {
    out += json::write(value);
  } else if constexpr (Custom<T>) {
    json_write(out, value);
  } else if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_integral_v<T>) {
    out += std::to_string(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    // Infinity and NaN come out as null, which read refuses for a plain floating-point type.
    write_double(out, static_cast<double>(value));
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    // Must come before the container branches, since a std::string has begin() as well and would
    // be written as an array of numbers.
    write_string(out, std::string_view(value));
  } else if constexpr (NamedEnum<T>) {
    for (const auto& [e, name] : json_names(T{})) {
      if (e == value) {
        write_string(out, name);
        return;
      }
    }
    // A value without a name becomes null, which read does not accept for an enumeration.
    out += "null";
  } else if constexpr (IsOptional<T>::value) {
    if (value) {
      write(out, *value);
    } else {
      out += "null";
    }
  } else if constexpr (Record<T>) {
    detail::write_record(out, value);
  } else if constexpr (requires {
                         value.first;
                         value.second;
                       }) {
    out.push_back('[');
    write(out, value.first);
    out.push_back(',');
    write(out, value.second);
    // The test is only compiled, never run, so an empty map is fine. Keys must convert to a string
    // view.
    out.push_back(']');
  } else if constexpr (requires { value.begin()->first; }) {
    out.push_back('{');
    bool first = true;
    for (const auto& [key, item] : value) {
      if (!first)
        out.push_back(',');
      first = false;
      write_string(out, key);
      out.push_back(':');
      write(out, item);
    }
    out.push_back('}');
  } else {
    out.push_back('[');
    bool first = true;
    for (const auto& item : value) {
      if (!first)
        out.push_back(',');
      first = false;
      write(out, item);
    }
    out.push_back(']');
  }
}

// Starts from a default-built T, which therefore must exist; on failure only the error is
// returned.
template <class T>
Result<T> read(const Value& v) {
  T out{};
  PL_TRY(read(v, out));
  return out;
}

// Syntax errors from parse and type errors from read arrive through the same Result.
template <class T>
Result<T> parse_as(std::string_view text) {
  auto v = parse(text);
  if (!v)
    return fail(std::move(v).error());
  return read<T>(*v);
}

template <class T>
std::string to_text(const T& value) {
  std::string out;
  write(out, value);
  return out;
}

// The value as a dynamic tree (objects then sort their keys).
template <class T>
Value to_value(const T& value) {
  // Goes through text, so the result follows the rules of parse: a value nested too deeply or
  // holding invalid UTF-8 yields null instead of an error.
  auto v = parse(to_text(value));
  return v ? std::move(*v) : Value();
}

}  // namespace pellora::json
