/*
 * Converts pages and preferences to and from JSON and checks the limits on preferences. Pages go
 * through the strict record reader, while Settings and WindowMemory are first reset and then
 * filled by read_with_defaults(). Reading does not check ranges; Settings::valid() does that
 * separately.
 */
#include "storage/page.h"

#include "storage/document.h"

#include <array>
#include <cmath>
#include <string_view>

namespace pellora::storage {
namespace {

// Reads the record's declared fields, leaving those that are absent at their defaults.
template <class T>
Status read_with_defaults(const json::Value& value, T& out) {
  if (!value.is_object())
    return json::mismatch(value, "an object");
  Status status;
  std::apply(
      [&](const auto&... field) {
        auto one = [&](const auto& f) {
          // Fields are visited in the order json_fields() lists them. After the first failure the
          // rest are skipped, so the error names the first bad field.
          if (!status)
            return;
          const json::Value* item = value.find(f.key);
          if (!item)
            return;
          if (auto read = json::read(*item, out.*(f.member)); !read)
            status = fail("field `" + std::string(f.key) + "`: " + read.error());
        };
        (one(field), ...);
      },
      T::json_fields());
  return status;
}

// The limit is inclusive on both sides, so -100000 passes; NaN and infinity do not.
bool coordinate(double v) {
  return std::isfinite(v) && std::fabs(v) <= 100000;
}

}  // namespace

Status json_read(const json::Value& value, Page& page) {
  return json::detail::read_record_strict(value, page);
}

void json_write(std::string& out, const Page& page) {
  json::detail::write_record(out, page);
}

Status json_read(const json::Value& value, WindowMemory& window) {
  // Without this reset, keys missing from the input would keep whatever the caller's object held
  // before.
  window = WindowMemory{};
  return read_with_defaults(value, window);
}

void json_write(std::string& out, const WindowMemory& window) {
  json::detail::write_record(out, window);
}

Status json_read(const json::Value& value, Settings& settings) {
  settings = Settings{};
  return read_with_defaults(value, settings);
}

void json_write(std::string& out, const Settings& settings) {
  json::detail::write_record(out, settings);
}

bool Settings::valid() const {
  if (material != "black" && material != "glass" && material != "liquid")
    return false;
  if (window.edge != "top" && window.edge != "left" && window.edge != "right")
    return false;
  if (!is_page_id(current_page))
    return false;
  if (window.monitor.size() > 256)
    return false;
  // The dock's edge needs no test, being an enum, unlike the window's edge, which is text. Sizes
  // count bytes, not characters.
  if (window.dock && (window.dock->monitor.size() > 256 || !coordinate(window.dock->side_y)))
    return false;
  if (reveal_shortcut.size() > 128 || collect_shortcut.size() > 128)
    return false;
  if (!coordinate(window.x) || !coordinate(window.y) || !coordinate(window.side_y))
    return false;
  // Written as a positive range under a negation so that NaN, which fails every comparison, is
  // refused too.
  if (!(window.width >= 320 && window.width <= 4096))
    return false;
  return window.height >= 280 && window.height <= 4096;
}

}  // namespace pellora::storage
