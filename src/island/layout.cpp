/*
 * Converts a layout to and from JSON key by key. Reading stops at the first missing or malformed
 * required key and returns that error, with the fields before it already filled. Writing uses the
 * same keys and leaves out an absent motion.
 */
#include "island/layout.h"

namespace pellora::island::motion {
namespace {

// One required key; the optional motion is read apart.
template <class T>
Status read_key(const json::Value& value, std::string_view key, T& out) {
  const json::Value* found = value.find(key);
  if (found == nullptr)
    return fail("missing field `" + std::string(key) + "`");
  return json::read(*found, out);
}

template <class T>
void write_key(std::string& out, std::string_view key, const T& value) {
  // A comma is needed unless the object was just opened: "{" takes the first key directly, while a
  // finished value cannot end in "{". The text must therefore already hold the opening brace.
  if (out.back() != '{')
    out.push_back(',');
  json::write_string(out, key);
  out.push_back(':');
  json::write(out, value);
}

}  // namespace

Status json_read(const json::Value& value, Layout& layout) {
  if (!value.is_object())
    return fail("invalid type: expected a layout object");
  PL_TRY(read_key(value, "hwnd", layout.hwnd));
  PL_TRY(read_key(value, "geometry", layout.geometry));
  PL_TRY(read_key(value, "scale", layout.scale));
  PL_TRY(read_key(value, "x", layout.x));
  PL_TRY(read_key(value, "y", layout.y));
  PL_TRY(read_key(value, "monitor", layout.monitor));
  PL_TRY(read_key(value, "monitors", layout.monitors));
  PL_TRY(read_key(value, "generation", layout.generation));
  // Cleared first so that a reused layout does not keep an old motion when the key is absent.
  layout.motion.reset();
  if (const json::Value* motion = value.find("motion"))
    return json::read(*motion, layout.motion);
  return {};
}

void json_write(std::string& out, const Layout& layout) {
  std::string text = "{";
  write_key(text, "hwnd", layout.hwnd);
  write_key(text, "geometry", layout.geometry);
  write_key(text, "scale", layout.scale);
  write_key(text, "x", layout.x);
  write_key(text, "y", layout.y);
  write_key(text, "monitor", layout.monitor);
  write_key(text, "monitors", layout.monitors);
  write_key(text, "generation", layout.generation);
  if (layout.motion)
    write_key(text, "motion", *layout.motion);
  text.push_back('}');
  out += text;
}

}  // namespace pellora::island::motion
