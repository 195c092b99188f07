/*
 * Converts the appearance record and its icon to and from JSON, and holds the limits a record must
 * meet. Reading is driven by one table of keys, whose positions serve as the array form's order,
 * as the case numbers that pick a member, and as the source of names in error messages. The writer
 * spells out the same keys by hand, so a new field has to be added to the table, the switch and
 * the writer alike. `valid` is a separate step that callers run on a record once it has been read.
 */
#include "storage/appearance.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>

#include "storage/document.h"
#include "storage/icon_library_entry.h"
#include "storage/icon_library_entry_emoji.h"

namespace pellora::storage::appearance {
namespace {

// The reader, the writer and the error text all use this table. A kind without an entry here would
// be written as a "kind" key with no value, which is broken JSON.
constexpr std::array<std::pair<IconKind, std::string_view>, 5> kKinds = {{
    {IconKind::builtin, "builtin"},
    {IconKind::animated, "animated"},
    {IconKind::emoji, "emoji"},
    {IconKind::asset, "asset"},
    {IconKind::library, "library"},
}};

// "cat" and "flame" are in this list and in the animated one too, so a value means something only
// together with its kind.
constexpr std::array<std::string_view, 36> kBuiltin = {
    "note",     "moon",   "book",       "leaf",      "heart",    "cat",    "paw",  "star",
    "cloud",    "flower", "bookmark",   "briefcase", "code",     "laptop", "bulb", "pen",
    "palette",  "camera", "headphones", "coffee",    "utensils", "home",   "gift", "plant",
    "mountain", "globe",  "bike",       "dog",       "rabbit",   "flame",  "bolt", "gamepad",
    "ghost",    "rocket", "shield",     "flag"};

constexpr std::array<std::string_view, 26> kAnimated = {
    "studio-cat",      "studio-sleep",   "studio-tabby", "studio-music",
    "studio-book",     "studio-flame",   "studio-chick", "studio-penguin",
    "studio-star",     "studio-ghost",   "studio-bag",   "studio-paw",
    "studio-lavender", "studio-siamese", "ink-cat",      "box-cat",
    "music-cat",       "star-cat",       "work-cat",     "blob",
    "flame",           "chick",          "penguin",      "cat",
    "parrot",          "horse"};

// A key's index is also its case number in `read_key` and its place in the array form. Inserting a
// key in the middle shifts all later ones and changes how existing arrays are read; the first
// `kRequired` entries are the mandatory ones.
constexpr std::array<std::string_view, 18> kKeys = {
    "version",       "revision",   "theme",      "material",       "opacity",   "icon",
    "iconMotion",    "iconColor",  "iconSize",   "fontFamily",     "fontSize",  "compactWidth",
    "compactHeight", "sideLength", "animations", "animationSpeed", "iconSpeed", "warning"};
constexpr std::size_t kRequired = 7;

template <std::size_t N>
bool member(const std::array<std::string_view, N>& list, std::string_view s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

// Both ends are included. A NaN fails both comparisons and is therefore refused.
bool within(double v, double lo, double hi) {
  return v >= lo && v <= hi;
}

// No colour is acceptable. "#1a2B3c" passes, while "#fff" fails on its length of 4.
bool hex_colour(const std::optional<std::string>& c) {
  if (!c)
    return true;
  if (c->size() != 7 || (*c)[0] != '#')
    return false;
  // The cast matters because `isxdigit` is undefined for negative values, which bytes above 0x7f
  // become where char is signed.
  return std::all_of(c->begin() + 1, c->end(),
                     [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); });
}

// C0 and C1 controls: U+0000 to U+001F, U+007F to U+009F.
bool has_control(std::string_view utf8) {
  // Working on bytes is enough: the bytes of a multi-byte UTF-8 character are all 0x80 or above,
  // so they can't match the first test. The C1 controls are encoded as C2 80 to C2 9F; U+0085 is
  // C2 85 and is caught, while the no-break space, C2 A0, passes.
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x20 || b == 0x7f)
      return true;
    if (b == 0xc2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9f)
      return true;
  }
  return false;
}

bool icon_fits(const Icon& icon) {
  switch (icon.kind) {
    case IconKind::builtin:
      return member(kBuiltin, icon.value);
    case IconKind::animated:
      return member(kAnimated, icon.value);
    case IconKind::emoji:
      // The length is tested first, so an overlong value never reaches the emoji lookup.
      return icon.value.size() <= 128 && emoji::listed(icon.value);
    case IconKind::asset:
      // Only the id string itself is examined. There is no repository here, so a valid record can
      // still name an asset that isn't stored.
      return is_content_id(icon.value);
    case IconKind::library:
      return icon_library::valid_id(icon.value);
  }
  return false;
}

std::string expected_kinds() {
  std::string out;
  for (const auto& [kind, name] : kKinds)
    out += (out.empty() ? "`" : ", `") + std::string(name) + "`";
  return out;
}

Status read_kind(const json::Value& v, IconKind& kind) {
  if (!v.is_string())
    return json::mismatch(v, "a string");
  for (const auto& [k, name] : kKinds) {
    if (name == v.as_string()) {
      kind = k;
      return {};
    }
  }
  return fail("unknown variant `" + v.as_string() + "`, expected one of " + expected_kinds());
}

// Shared by the array and object forms; a null pointer stands for a missing key. The kind is
// stored before the value is looked at, so a failure on the value leaves `icon` partly changed.
Status read_icon_parts(const json::Value* kind, const json::Value* value, Icon& icon) {
  if (!kind)
    return fail("missing field `kind`");
  PL_TRY(read_kind(*kind, icon.kind));
  if (!value)
    return fail("missing field `value`");
  if (!value->is_string())
    return json::mismatch(*value, "a string");
  icon.value = value->as_string();
  return {};
}

// Reads key `i` of kKeys into its member.
Status read_key(std::size_t i, const json::Value& v, Appearance& r) {
  // The callers pass indexes below `kKeys.size()`, so the default case is index 17, "warning".
  switch (i) {
    case 0:
      return json::read(v, r.version);
    case 1:
      return json::read(v, r.revision);
    case 2:
      return json::read(v, r.theme);
    case 3:
      return json::read(v, r.material);
    case 4:
      return json::read(v, r.opacity);
    case 5:
      return json::read(v, r.icon);
    case 6:
      return json::read(v, r.icon_motion);
    case 7:
      return json::read(v, r.icon_color);
    case 8:
      return json::read(v, r.icon_size);
    case 9:
      return json::read(v, r.font_family);
    case 10:
      return json::read(v, r.font_size);
    case 11:
      return json::read(v, r.compact_width);
    case 12:
      return json::read(v, r.compact_height);
    case 13:
      return json::read(v, r.side_length);
    case 14:
      return json::read(v, r.animations);
    case 15:
      return json::read(v, r.animation_speed);
    case 16:
      return json::read(v, r.icon_speed);
    default:
      return json::read(v, r.warning);
  }
}

// Puts the key in front of the reader's own message, as in "field `opacity`: ...", so that errors
// from the array form name the field too.
Status keyed(std::size_t i, const json::Value& v, Appearance& r) {
  if (auto s = read_key(i, v, r); !s)
    return fail("field `" + std::string(kKeys[i]) + "`: " + s.error());
  return {};
}

}  // namespace

// Accepts {"kind":"emoji","value":"..."} as well as the two-element array ["emoji","..."], in that
// order.
Status json_read(const json::Value& value, Icon& icon) {
  if (value.is_array()) {
    const auto& items = value.as_array();
    if (items.size() != 2)
      return fail("invalid length " + std::to_string(items.size()) +
                  ", expected adjacently tagged enum Icon");
    return read_icon_parts(&items[0], &items[1], icon);
  }
  if (!value.is_object())
    return json::mismatch(value, "adjacently tagged enum Icon");
  for (const auto& [key, item] : value.as_object())
    if (key != "kind" && key != "value")
      return fail("unknown field `" + key + "`, expected `kind` or `value`");
  return read_icon_parts(value.find("kind"), value.find("value"), icon);
}

void json_write(std::string& out, const Icon& icon) {
  out += "{\"kind\":";
  for (const auto& [k, name] : kKinds)
    if (k == icon.kind)
      json::write_string(out, name);
  out += ",\"value\":";
  json::write_string(out, icon.value);
  out += '}';
}

Status json_read(const json::Value& value, Appearance& record) {
  // Starting from the defaults is what gives absent optional keys their values; otherwise they
  // would keep whatever the caller's record held before. After a failure the record may be partly
  // filled and shouldn't be used.
  record = Appearance{};
  if (value.is_array()) {
    const auto& items = value.as_array();
    // An array of 7 values fills version to iconMotion and leaves the rest at their defaults; 6 or
    // 19 values are refused.
    if (items.size() < kRequired || items.size() > kKeys.size())
      return fail("invalid length " + std::to_string(items.size()) +
                  ", expected struct Appearance with 18 elements");
    for (std::size_t i = 0; i < items.size(); ++i)
      PL_TRY(keyed(i, items[i], record));
    return {};
  }
  if (!value.is_object())
    return json::mismatch(value, "struct Appearance");
  // Unknown keys are looked for first, so a misspelt required key is reported as unknown rather
  // than as missing.
  for (const auto& [key, item] : value.as_object()) {
    if (!member(kKeys, key)) {
      std::string expected;
      for (auto k : kKeys)
        expected += (expected.empty() ? "`" : ", `") + std::string(k) + "`";
      return fail("unknown field `" + key + "`, expected one of " + expected);
    }
  }
  // Going through the table rather than the object makes the first error reported independent of
  // the order of keys in the input.
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    const json::Value* item = value.find(kKeys[i]);
    if (!item) {
      if (i < kRequired)
        return fail("missing field `" + std::string(kKeys[i]) + "`");
      continue;
    }
    PL_TRY(keyed(i, *item, record));
  }
  return {};
}

void json_write(std::string& out, const Appearance& r) {
  out += '{';
  // The opening brace is already in `out`, so `back()` is valid even when the string came in
  // empty. Only the first key finds '{' there, since no value written below ends with one.
  auto key = [&](std::string_view k) {
    if (out.back() != '{')
      out += ',';
    json::write_string(out, k);
    out += ':';
  };
  // The comma operator guarantees that the key is written before its value.
  key("version"), json::write(out, r.version);
  key("revision"), json::write(out, r.revision);
  key("theme"), json::write(out, r.theme);
  key("material"), json::write(out, r.material);
  key("opacity"), json::write(out, r.opacity);
  key("icon"), json_write(out, r.icon);
  key("iconMotion"), json::write(out, r.icon_motion);
  key("iconColor"), json::write(out, r.icon_color);
  key("iconSize"), json::write(out, r.icon_size);
  key("fontFamily"), json::write(out, r.font_family);
  key("fontSize"), json::write(out, r.font_size);
  key("compactWidth"), json::write(out, r.compact_width);
  key("compactHeight"), json::write(out, r.compact_height);
  key("sideLength"), json::write(out, r.side_length);
  key("animations"), json::write(out, r.animations);
  key("animationSpeed"), json::write(out, r.animation_speed);
  key("iconSpeed"), json::write(out, r.icon_speed);
  // The warning is the one key left out when it is unset; `icon_color` is written either way.
  if (r.warning)
    key("warning"), json::write(out, *r.warning);
  out += '}';
}

bool Appearance::valid() const {
  static constexpr std::array<std::string_view, 3> kMaterials = {"black", "glass", "liquid"};
  static constexpr std::array<std::string_view, 4> kMotions = {"none", "float", "wiggle",
                                                               "breathe"};
  // `theme`, `animations` and `warning` aren't tested. The font name is limited in bytes, not
  // characters: 42 characters of three bytes each take 126 and fit, 43 take 129 and don't. An
  // empty font name passes.
  return version == 1 && revision <= kMaxRevision && member(kMaterials, material) &&
         within(opacity, 0.82, 1.0) && hex_colour(icon_color) && icon_size >= 16 &&
         icon_size <= 32 && font_family.size() <= 128 && !has_control(font_family) &&
         font_size >= 12 && font_size <= 22 && within(compact_width, 200, 400) &&
         within(compact_height, 20, 48) && within(side_length, 64, 160) &&
         within(animation_speed, 0.5, 2) && within(icon_speed, 0.5, 2) &&
         member(kMotions, icon_motion) && icon_fits(icon);
}

}  // namespace pellora::storage::appearance
