/*
 * Decides which key combinations can serve as global shortcuts and gives each one a stable text
 * and number. A key name typed in any letter case is first brought to its canonical spelling,
 * which the later exact comparisons rely on. Validation then refuses keys outside the bindable set
 * and combinations that menus or text editing already use. The last step asks the grabs, on the
 * main thread's queue, whether the combination is free. Apart from that probe, everything here is
 * computed from the arguments and constant tables.
 */
#include "platform/shortcuts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <future>

namespace pellora::platform::shortcuts {

namespace {

// Serves both as the allow-list of validate and as the spelling source of canonical_code, so an
// entry added here becomes bindable at once. Letters, digits and function keys are absent because
// numbered() recognises them by pattern.
constexpr std::array kOrdinary = {"Backquote",
                                  "Backslash",
                                  "BracketLeft",
                                  "BracketRight",
                                  "Comma",
                                  "Equal",
                                  "IntlBackslash",
                                  "IntlRo",
                                  "IntlYen",
                                  "Minus",
                                  "Period",
                                  "Quote",
                                  "Semicolon",
                                  "Slash",
                                  "AltLeft",
                                  "AltRight",
                                  "Backspace",
                                  "CapsLock",
                                  "ControlLeft",
                                  "ControlRight",
                                  "Enter",
                                  "MetaLeft",
                                  "MetaRight",
                                  "ShiftLeft",
                                  "ShiftRight",
                                  "Space",
                                  "Tab",
                                  "Lang1",
                                  "Lang2",
                                  "Delete",
                                  "End",
                                  "Home",
                                  "Insert",
                                  "PageDown",
                                  "PageUp",
                                  "ArrowDown",
                                  "ArrowLeft",
                                  "ArrowRight",
                                  "ArrowUp",
                                  "NumLock",
                                  "NumpadAdd",
                                  "NumpadComma",
                                  "NumpadDecimal",
                                  "NumpadDivide",
                                  "NumpadEnter",
                                  "NumpadEqual",
                                  "NumpadMultiply",
                                  "NumpadSubtract",
                                  "Escape",
                                  "Fn",
                                  "PrintScreen",
                                  "AudioVolumeDown",
                                  "AudioVolumeMute",
                                  "AudioVolumeUp"};

// Named by the code list but not bindable: media, browser, system and editing keys.
constexpr std::array kRefused = {"ContextMenu",
                                 "Help",
                                 "Convert",
                                 "NonConvert",
                                 "KanaMode",
                                 "Lang3",
                                 "Lang4",
                                 "Lang5",
                                 "NumpadBackspace",
                                 "NumpadClear",
                                 "NumpadClearEntry",
                                 "NumpadHash",
                                 "NumpadMemoryAdd",
                                 "NumpadMemoryClear",
                                 "NumpadMemoryRecall",
                                 "NumpadMemoryStore",
                                 "NumpadMemorySubtract",
                                 "NumpadParenLeft",
                                 "NumpadParenRight",
                                 "NumpadStar",
                                 "FnLock",
                                 "ScrollLock",
                                 "Pause",
                                 "BrowserBack",
                                 "BrowserFavorites",
                                 "BrowserForward",
                                 "BrowserHome",
                                 "BrowserRefresh",
                                 "BrowserSearch",
                                 "BrowserStop",
                                 "Eject",
                                 "LaunchApp1",
                                 "LaunchApp2",
                                 "LaunchMail",
                                 "MediaPlayPause",
                                 "MediaSelect",
                                 "MediaStop",
                                 "MediaTrackNext",
                                 "MediaTrackPrevious",
                                 "MediaFastForward",
                                 "MediaPause",
                                 "MediaPlay",
                                 "MediaRecord",
                                 "MediaRewind",
                                 "Power",
                                 "Sleep",
                                 "WakeUp",
                                 "Hyper",
                                 "Super",
                                 "Turbo",
                                 "Abort",
                                 "Resume",
                                 "Suspend",
                                 "Again",
                                 "Copy",
                                 "Cut",
                                 "Find",
                                 "Open",
                                 "Paste",
                                 "Props",
                                 "Select",
                                 "Undo",
                                 "Hiragana",
                                 "Katakana",
                                 "Unidentified",
                                 "BrightnessDown",
                                 "BrightnessUp",
                                 "DisplayToggleIntExt",
                                 "KeyboardLayoutSelect",
                                 "LaunchAssistant",
                                 "LaunchControlPanel",
                                 "LaunchScreenSaver",
                                 "MailForward",
                                 "MailReply",
                                 "MailSend",
                                 "MicrophoneMuteToggle",
                                 "PrivacyScreenToggle",
                                 "SelectTask",
                                 "ShowAllWindows",
                                 "ZoomToggle"};

// The comparison is by content and case-sensitive: "comma" does not match "Comma".
template <std::size_t N>
bool among(const std::array<const char*, N>& names, std::string_view code) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return code == n; });
}

// "KeyA".."KeyZ", "Digit0".."Digit9", "Numpad0".."Numpad9", "F1".."F<last>".
bool numbered(std::string_view code, int last_function_key) {
  // Exactly one character may follow the prefix, so "Digit10" and "KeyAB" fail on length alone.
  auto one_of = [&](std::string_view prefix, char low, char high) {
    return code.size() == prefix.size() + 1 && code.starts_with(prefix) && code.back() >= low &&
           code.back() <= high;
  };
  if (one_of("Key", 'A', 'Z') || one_of("Digit", '0', '9') || one_of("Numpad", '0', '9'))
    return true;
  // One or two digits must follow the F. This also keeps n at 99 or below, so the sum cannot
  // overflow.
  if (code.size() < 2 || code.size() > 3 || code[0] != 'F')
    return false;
  int n = 0;
  for (char c : code.substr(1)) {
    if (c < '0' || c > '9')
      return false;
    n = n * 10 + (c - '0');
  }
  // Refusing a leading zero leaves each function key one spelling: "F5" passes, "F05" does not.
  // For "F12", n goes from 1 to 1 * 10 + 2 = 12 and is then held against the caller's limit.
  return code[1] != '0' && n >= 1 && n <= last_function_key;
}

// Two limits, because recognising a key and allowing it are separate questions. canonical_code
// turns "f22" into "F22" under the higher limit, and validate then refuses it under the lower one
// with a proper message. With a single limit of 20 the name would come back as unknown.
constexpr int kLastFunctionKey = 20;
constexpr int kLastNamedFunctionKey = 24;

bool menu_reserved(const HotKey& key) {
  // Ctrl stands for Command here, so both carry the editing and menu shortcuts.
  auto primary = [&](std::uint32_t extra) {
    // Equality, not a bit test: the modifiers must be exactly this set. Adding Alt to Control and
    // KeyC gives a different combination, which is not reserved, and neither is Control together
    // with Super.
    return key.modifiers == (kSuper | extra) || key.modifiers == (kControl | extra);
  };
  constexpr std::array kAlone = {"Comma", "KeyA", "KeyB", "KeyC", "KeyF", "KeyH", "KeyI", "KeyM",
                                 "KeyQ",  "KeyU", "KeyV", "KeyW", "KeyX", "KeyZ", "Enter"};
  constexpr std::array kShifted = {"KeyV", "KeyZ", "Period", "Slash"};
  // The two lists do not overlap in meaning: Control+KeyC is reserved but Shift+Control+KeyC is
  // not, while KeyZ is reserved both ways. Without Control or Super nothing is reserved.
  return (primary(0) && among(kAlone, key.code)) || (primary(kShift) && among(kShifted, key.code));
}

}  // namespace

// Modifiers are written in a fixed order, whatever order the user pressed them in: Super and Shift
// with KeyK always gives "shift+super+KeyK". The identifier is hashed from this text, so changing
// the order or a word changes every identifier that contains it.
std::string text_form(const HotKey& key) {
  std::string out;
  if (key.modifiers & kShift)
    out += "shift+";
  if (key.modifiers & kControl)
    out += "control+";
  if (key.modifiers & kAlt)
    out += "alt+";
  if (key.modifiers & kSuper)
    out += "super+";
  return out + key.code;
}

// The same combination yields the same number on every run, as no state enters the hash. The
// multiplication wraps modulo 2^32, which is well defined for unsigned values. With 32 bits, two
// different combinations can in principle share a number.
std::uint32_t identifier(const HotKey& key) {
  std::uint32_t hash = 2166136261u;  // FNV-1a over the text form
  for (unsigned char c : text_form(key)) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

// Finds the canonical spelling without judging whether the key may be bound: "mediaplay" gives
// "MediaPlay", which validate then refuses. None means that no table or pattern knows the name.
std::optional<std::string> canonical_code(std::string_view name) {
  auto same = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) ==
                    std::tolower(static_cast<unsigned char>(y));
           });
  };
  for (const char* code : kOrdinary) {
    if (same(code, name))
      return std::string(code);
  }
  for (const char* code : kRefused) {
    if (same(code, name))
      return std::string(code);
  }
  // Rebuilds the name from the canonical prefix and the user's remainder, then lets numbered()
  // judge the result. "keya" becomes "Keya", then "KeyA" once its last character is raised;
  // "numpad7" becomes "Numpad7", as raising a digit changes nothing.
  for (std::string_view prefix : {"Key", "Digit", "Numpad", "F"}) {
    // At least one character must remain after the prefix, so a bare "key" is skipped and the last
    // character raised below never belongs to the prefix.
    if (name.size() <= prefix.size() || !same(prefix, name.substr(0, prefix.size())))
      continue;
    std::string code = std::string(prefix) + std::string(name.substr(prefix.size()));
    code.back() = static_cast<char>(std::toupper(static_cast<unsigned char>(code.back())));
    if (numbered(code, kLastNamedFunctionKey))
      return code;
  }
  return std::nullopt;
}

// Expects the canonical spelling; "keya" would be refused as not ordinary. The key itself is
// judged first, so a key outside the set gets that message whatever its modifiers are. A
// combination without modifiers is accepted here.
Status validate(const HotKey& key) {
  if (!among(kOrdinary, key.code) && !numbered(key.code, kLastFunctionKey))
    return fail("请使用普通按键或功能键，暂不支持媒体键");
  if (menu_reserved(key))
    return fail("这个快捷键已用于编辑或应用菜单，请换一个");
  return {};
}

Status check_conflict(MainQueue& main, Grabs& grabs, const HotKey& key) {
  try {
    // The task holds references to grabs and key, so both must stay alive until it has run.
    // Whatever status the probe gives is passed on unchanged, while a broken future is reported as
    // a taken shortcut, so an unanswered probe never counts as free.
    return call_on_main(main, [&grabs, &key] { return grabs.probe(key); });
  } catch (const std::future_error&) {
    // The main loop ended before it answered.
    return fail(kTaken);
  }
}

}  // namespace pellora::platform::shortcuts
