/*
 * Turns JSON text into Value trees and back. parse feeds nlohmann's events to a Builder, which
 * keeps the open containers on its own stack and moves each finished one into its parent; write
 * walks the tree recursively and appends to a single string. kind_name and write_value switch on
 * the raw variant index, so a change to the order of alternatives in Value::Data must be made in
 * both.
 */
#include "base/json.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace pellora::json {

namespace detail {

ObjectBox::ObjectBox(Object object) : object_(std::make_unique<Object>(std::move(object))) {}
ObjectBox::ObjectBox(const ObjectBox& other)
    : object_(other.object_ ? std::make_unique<Object>(*other.object_) : nullptr) {}
// The new map is complete before the old one is freed, so a box nested inside this one can be
// assigned to it.
ObjectBox& ObjectBox::operator=(const ObjectBox& other) {
  if (this != &other)
    object_ = other.object_ ? std::make_unique<Object>(*other.object_) : nullptr;
  return *this;
}
ObjectBox::~ObjectBox() = default;

// Reading an empty box allocates nothing: such boxes share one constant empty map.
const Object& ObjectBox::get() const {
  static const Object empty;
  return object_ ? *object_ : empty;
}

// Allocates on first use, since a change made through the reference has to stay in this box.
Object& ObjectBox::get() {
  if (!object_)
    object_ = std::make_unique<Object>();
  return *object_;
}

// Compares through get(), so a box without a map equals one holding an empty map.
bool ObjectBox::operator==(const ObjectBox& other) const {
  return get() == other.get();
}

}  // namespace detail

Value::Value(Object o) : data_(detail::ObjectBox(std::move(o))) {}

// Integers beyond 2^53 may be rounded here; get_int64 and get_uint64 stay exact.
double Value::as_double() const {
  if (auto* d = std::get_if<double>(&data_))
    return *d;
  if (auto* i = std::get_if<std::int64_t>(&data_))
    return static_cast<double>(*i);
  return static_cast<double>(std::get<std::uint64_t>(data_));
}

// On failure out keeps its old value. 9223372036854775807 still fits, and one more is refused.
bool Value::get_int64(std::int64_t& out) const {
  if (auto* i = std::get_if<std::int64_t>(&data_)) {
    out = *i;
    return true;
  }
  if (auto* u = std::get_if<std::uint64_t>(&data_)) {
    if (*u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return false;
    out = static_cast<std::int64_t>(*u);
    return true;
  }
  return false;
}

bool Value::get_uint64(std::uint64_t& out) const {
  if (auto* u = std::get_if<std::uint64_t>(&data_)) {
    out = *u;
    return true;
  }
  if (auto* i = std::get_if<std::int64_t>(&data_); i && *i >= 0) {
    out = static_cast<std::uint64_t>(*i);
    return true;
  }
  return false;
}

// The map's transparent comparator looks the view up without building a string.
const Value* Value::find(std::string_view key) const {
  auto* box = std::get_if<detail::ObjectBox>(&data_);
  if (!box)
    return nullptr;
  const Object* o = &box->get();
  auto it = o->find(key);
  return it == o->end() ? nullptr : &it->second;
}

// An absent key is added with a null value. The reference survives later insertions, as map nodes
// don't move. A value that is neither null nor an object makes std::get throw.
Value& Value::operator[](std::string_view key) {
  if (is_null())
    data_ = detail::ObjectBox(Object{});
  auto& o = std::get<detail::ObjectBox>(data_).get();
  auto it = o.find(key);
  if (it == o.end())
    it = o.emplace(std::string(key), Value()).first;
  return it->second;
}

std::string_view Value::kind_name() const {
  switch (data_.index()) {
    case 0:
      return "null";
    case 1:
      return "a boolean";
    case 2:
    case 3:
      return "an integer";
    case 4:
      return "a fraction";
    case 5:
      return "a string";
    case 6:
      return "an array";
    default:
      return "an object";
  }
}

namespace {

// Builds a Value from nlohmann's SAX events, which never recurse, so depth is ours to bound.
class Builder {
 public:
  using number_integer_t = std::int64_t;
  using number_unsigned_t = std::uint64_t;
  using number_float_t = double;
  using string_t = std::string;
  using binary_t = std::vector<std::uint8_t>;

  bool null() { return put(Value()); }
  bool boolean(bool b) { return put(Value(b)); }
  bool number_integer(std::int64_t i) { return put(Value(i)); }
  bool number_unsigned(std::uint64_t u) { return put(Value(u)); }
  bool number_float(double d, const std::string&) { return put(Value(d)); }
  bool string(std::string& s) { return put(Value(std::move(s))); }
  bool binary(binary_t&) { return false; }
  bool start_object(std::size_t) { return open(Value(Object{})); }
  // By the time a key arrives, the previous member is already stored in the object on top of the
  // stack, so looking there finds every earlier key of this object.
  bool key(std::string& k) {
    auto& o = stack_.back().as_object();
    if (o.contains(k)) {
      error_ = "repeated key \"" + k + "\"";
      return false;
    }
    // The key waits until its value is complete. In {"a":{"b":1}} both keys are waiting when 1
    // arrives; put takes "b", and closing the inner object takes "a".
    keys_.push_back(std::move(k));
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(Value(Array{})); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    error_ = e.what();
    // Strip nlohmann's "[json.exception.parse_error.101] " prefix.
    if (auto pos = error_.find("] "); pos != std::string::npos)
      error_.erase(0, pos + 2);
    return false;
  }

  Value result() { return std::move(root_); }
  const std::string& error() const { return error_; }

 private:
  // Counts open containers only: the 127th is accepted, the 128th refused. This also bounds the
  // recursion of write_value on parsed trees.
  bool open(Value v) {
    if (stack_.size() >= static_cast<std::size_t>(kMaxDepth)) {
      error_ = "nested more than 127 levels deep";
      return false;
    }
    stack_.push_back(std::move(v));
    return true;
  }
  // The container leaves the stack first, so that put finds its parent on top, or an empty stack
  // for the root.
  bool close() {
    Value v = std::move(stack_.back());
    stack_.pop_back();
    return put(std::move(v));
  }
  bool put(Value v) {
    if (stack_.empty()) {
      root_ = std::move(v);
    } else if (stack_.back().is_array()) {
      stack_.back().as_array().push_back(std::move(v));
    } else {
      // key() has refused duplicates, so this insertion can't be dropped.
      stack_.back().as_object().emplace(std::move(keys_.back()), std::move(v));
      keys_.pop_back();
    }
    return true;
  }

  std::vector<Value> stack_;
  std::vector<std::string> keys_;
  Value root_;
  std::string error_;
};

void write_value(std::string& out, const Value& v) {
  const auto& d = v.data();
  switch (d.index()) {
    case 0:
      out += "null";
      break;
    case 1:
      out += std::get<bool>(d) ? "true" : "false";
      break;
    case 2:
      out += std::to_string(std::get<std::int64_t>(d));
      break;
    case 3:
      out += std::to_string(std::get<std::uint64_t>(d));
      break;
    case 4:
      write_double(out, std::get<double>(d));
      break;
    case 5:
      write_string(out, std::get<std::string>(d));
      break;
    case 6: {
      out.push_back('[');
      bool first = true;
      for (const auto& item : std::get<Array>(d)) {
        if (!first)
          out.push_back(',');
        first = false;
        write_value(out, item);
      }
      out.push_back(']');
      break;
    }
    default: {
      out.push_back('{');
      bool first = true;
      for (const auto& [key, item] : std::get<detail::ObjectBox>(d).get()) {
        if (!first)
          out.push_back(',');
        first = false;
        write_string(out, key);
        out.push_back(':');
        write_value(out, item);
      }
      out.push_back('}');
    }
  }
}

}  // namespace

Result<Value> parse(std::string_view text) {
  Builder builder;
  // The two flags make nlohmann demand that the whole text is consumed and refuse comments. A
  // Builder method returning false stops the parse.
  bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder,
                                      nlohmann::json::input_format_t::json, true, false);
  if (!ok)
    return fail(builder.error().empty() ? "invalid JSON" : builder.error());
  return builder.result();
}

std::string write(const Value& value) {
  std::string out;
  write_value(out, value);
  return out;
}

void write_string(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out.push_back('"');
  // Taken as unsigned, UTF-8 bytes from 0x80 up don't look like control characters and are copied
  // as they are.
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        // Two hex digits are enough below 0x20: 0x1f appends 1 and f after the zeros.
        if (c < 0x20) {
          out += "\\u00";
          out.push_back(hex[c >> 4]);
          out.push_back(hex[c & 15]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
}

void write_double(std::string& out, double d) {
  // JSON has no spelling for infinity or NaN, so both become null.
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  // The longest shortest-form double takes 24 characters, so the conversion can't run out of room.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
  std::string_view s(buf, static_cast<std::size_t>(end - buf));
  out += s;
  // 3.0 comes out as "3" and gets ".0", while "1e+30" already reads back as a fraction.
  if (s.find_first_of(".eEn") == std::string_view::npos)
    out += ".0";
}

}  // namespace pellora::json
