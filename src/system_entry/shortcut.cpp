/*
 * Turns shortcut text into a modifier mask and a key code, or into an error. parse cuts the text
 * at the plus signs and tries each part as a modifier first, then as a key; names are matched
 * without case, with the platform's code names as the last resort. Only a complete combination
 * goes on to the platform's check and the two rules on modifiers. No state is kept between calls.
 */
#include "system_entry/shortcut.h"

#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace pellora::system_entry {

namespace {

namespace sc = platform::shortcuts;

// The cast matters: std::tolower is undefined for negative values, which bytes of non-ASCII text
// have where char is signed.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<std::uint32_t> modifier(std::string_view name) {
  using Entry = std::pair<std::string_view, std::uint32_t>;
  // The primary modifier is Ctrl here wherever Command is meant.
  constexpr std::array kNames = {Entry{"shift", sc::kShift},
                                 Entry{"ctrl", sc::kControl},
                                 Entry{"control", sc::kControl},
                                 Entry{"cmdorctrl", sc::kControl},
                                 Entry{"commandorcontrol", sc::kControl},
                                 Entry{"alt", sc::kAlt},
                                 Entry{"option", sc::kAlt},
                                 Entry{"super", sc::kSuper},
                                 Entry{"cmd", sc::kSuper},
                                 Entry{"command", sc::kSuper},
                                 Entry{"meta", sc::kSuper}};
  std::string key = lower(name);
  for (const auto& [n, flag] : kNames) {
    if (n == key)
      return flag;
  }
  return std::nullopt;
}

// A key by its code name in any case, a single letter or digit, or a common short name.
std::optional<std::string> key_code(std::string_view name) {
  // "a" becomes KeyA and "7" becomes Digit7. Any other single character goes on to the aliases and
  // code names.
  if (name.size() == 1) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (c >= 'A' && c <= 'Z')
      return std::string("Key") + c;
    if (c >= '0' && c <= '9')
      return std::string("Digit") + c;
  }
  using Alias = std::pair<std::string_view, std::string_view>;
  constexpr std::array kAliases = {
      Alias{"esc", "Escape"},     Alias{"return", "Enter"},   Alias{"up", "ArrowUp"},
      Alias{"down", "ArrowDown"}, Alias{"left", "ArrowLeft"}, Alias{"right", "ArrowRight"},
      Alias{"del", "Delete"},     Alias{"pgup", "PageUp"},    Alias{"pgdn", "PageDown"}};
  std::string key = lower(name);
  for (const auto& [alias, code] : kAliases) {
    if (alias == key)
      return std::string(code);
  }
  // Code names compare without case: "f9" is F9, "backquote" is Backquote.
  return sc::canonical_code(name);
}

// Keys that type a character, with Shift too: held with Shift alone as a global binding they
// would take every capital letter or symbol typed in any program.
bool types_character(std::string_view code) {
  constexpr std::array kWriting = {
      "Backquote",      "Backslash",     "BracketLeft",   "BracketRight", "Comma",
      "Equal",          "IntlBackslash", "IntlRo",        "IntlYen",      "Minus",
      "Period",         "Quote",         "Semicolon",     "Slash",        "Space",
      "NumpadAdd",      "NumpadComma",   "NumpadDecimal", "NumpadDivide", "NumpadEqual",
      "NumpadMultiply", "NumpadSubtract"};
  for (std::string_view prefix : {"Key", "Digit", "Numpad"}) {
    // Exactly one character may follow the prefix: KeyA and Numpad7 match, while NumpadEnter
    // doesn't. Longer names that type a character, such as NumpadAdd, need an entry in the list
    // above.
    if (code.size() == prefix.size() + 1 && code.starts_with(prefix))
      return true;
  }
  for (std::string_view name : kWriting) {
    if (name == code)
      return true;
  }
  return false;
}

}  // namespace

Result<std::optional<HotKey>> parse(std::string_view text) {
  // Empty text is a success holding no key, which callers must tell apart from an error.
  if (text.empty())
    return std::optional<HotKey>{};
  if (text.size() > kMaxShortcutBytes)
    return fail("快捷键过长");
  auto invalid = [] { return fail("快捷键无效，请使用 Super+Alt+F9 等组合"); };
  HotKey key;
  std::optional<std::string> code;
  std::size_t start = 0;
  // The bound includes the size so that a trailing plus sign is caught: "Ctrl+" leaves start at 5,
  // equal to the size, and the empty part is refused. After "Super+Alt+F9" start is 13, past the
  // size of 12, and the loop ends.
  while (start <= text.size()) {
    std::size_t end = text.find('+', start);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view part = text.substr(start, end - start);
    if (part.empty())
      return invalid();
    // Both branches need code to be unset, so the key must come last and be the only one: "F9+Alt"
    // and "A+B" are refused. A repeated modifier just sets the same bit again.
    if (auto flag = modifier(part); flag && !code) {
      key.modifiers |= *flag;
    } else if (auto named = key_code(part); named && !code) {
      code = std::move(named);
    } else {
      return invalid();
    }
    start = end + 1;
  }
  if (!code)
    return invalid();
  key.code = std::move(*code);
  PL_TRY(sc::validate(key));
  if (key.modifiers == 0)
    return fail("请使用带修饰键的快捷键");
  // Compares the whole mask, so this refuses Shift+A but lets Shift+F9 and Ctrl+Shift+A through.
  if (key.modifiers == sc::kShift && types_character(key.code))
    return fail(kShiftOnly);
  return std::optional<HotKey>(std::move(key));
}

}  // namespace pellora::system_entry
