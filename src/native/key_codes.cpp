// W3C KeyboardEvent codes to X keysyms, for the keys a shortcut may use.
#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <array>
#include <string>
#include <utility>

#include "native/hotkeys.h"

namespace pellora::native {

namespace {

using Entry = std::pair<std::string_view, unsigned long>;

// Both lookups scan this table before they try the numbered families. No name and no keysym occurs
// twice, so a code and its keysym lead back to each other. A second entry with the same keysym
// would never come out of code_for_keysym, which stops at the first match.
constexpr std::array kNamed = {
    Entry{"Backquote", XK_grave},
    Entry{"Backslash", XK_backslash},
    Entry{"BracketLeft", XK_bracketleft},
    Entry{"BracketRight", XK_bracketright},
    Entry{"Comma", XK_comma},
    Entry{"Equal", XK_equal},
    Entry{"IntlBackslash", XK_less},
    Entry{"IntlYen", XK_yen},
    Entry{"Minus", XK_minus},
    Entry{"Period", XK_period},
    Entry{"Quote", XK_apostrophe},
    Entry{"Semicolon", XK_semicolon},
    Entry{"Slash", XK_slash},
    Entry{"AltLeft", XK_Alt_L},
    Entry{"AltRight", XK_Alt_R},
    Entry{"Backspace", XK_BackSpace},
    Entry{"CapsLock", XK_Caps_Lock},
    Entry{"ControlLeft", XK_Control_L},
    Entry{"ControlRight", XK_Control_R},
    Entry{"Enter", XK_Return},
    Entry{"MetaLeft", XK_Super_L},
    Entry{"MetaRight", XK_Super_R},
    Entry{"ShiftLeft", XK_Shift_L},
    Entry{"ShiftRight", XK_Shift_R},
    Entry{"Space", XK_space},
    Entry{"Tab", XK_Tab},
    Entry{"Lang1", XK_Hangul},
    Entry{"Lang2", XK_Hangul_Hanja},
    Entry{"Delete", XK_Delete},
    Entry{"End", XK_End},
    Entry{"Home", XK_Home},
    Entry{"Insert", XK_Insert},
    Entry{"PageDown", XK_Next},
    Entry{"PageUp", XK_Prior},
    Entry{"ArrowDown", XK_Down},
    Entry{"ArrowLeft", XK_Left},
    Entry{"ArrowRight", XK_Right},
    Entry{"ArrowUp", XK_Up},
    Entry{"NumLock", XK_Num_Lock},
    Entry{"NumpadAdd", XK_KP_Add},
    Entry{"NumpadComma", XK_KP_Separator},
    Entry{"NumpadDecimal", XK_KP_Decimal},
    Entry{"NumpadDivide", XK_KP_Divide},
    Entry{"NumpadEnter", XK_KP_Enter},
    Entry{"NumpadEqual", XK_KP_Equal},
    Entry{"NumpadMultiply", XK_KP_Multiply},
    Entry{"NumpadSubtract", XK_KP_Subtract},
    Entry{"Escape", XK_Escape},
    Entry{"PrintScreen", XK_Print},
    Entry{"AudioVolumeDown", XF86XK_AudioLowerVolume},
    Entry{"AudioVolumeMute", XF86XK_AudioMute},
    Entry{"AudioVolumeUp", XF86XK_AudioRaiseVolume},
};

// Covers the codes that differ only in a final letter or number, and relies on keysym ranges
// without gaps: KeyC is XK_a + 2, Numpad7 is XK_KP_0 + 7. Any other code gives 0.
unsigned long numbered(std::string_view code) {
  // The length must be exactly one more than the prefix, so NumpadAdd or Digit12 can't match by
  // its last character.
  auto digit = [&](std::string_view prefix) {
    return code.size() == prefix.size() + 1 && code.starts_with(prefix);
  };
  // back() on an empty view is undefined; the 0 takes its place, and no prefix matches an empty
  // code.
  char last = code.empty() ? 0 : code.back();
  if (digit("Key") && last >= 'A' && last <= 'Z')
    return XK_a + (last - 'A');
  if (digit("Digit") && last >= '0' && last <= '9')
    return XK_0 + (last - '0');
  if (digit("Numpad") && last >= '0' && last <= '9')
    return XK_KP_0 + (last - '0');
  // A leading zero is turned away, so F01 is no second spelling of F1. At most two digits follow,
  // which keeps n at 99 or below.
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F' && code[1] != '0') {
    int n = 0;
    for (char c : code.substr(1)) {
      if (c < '0' || c > '9')
        return 0;
      n = n * 10 + (c - '0');
    }
    // F12 makes n first 1 and then 12, hence XK_F1 + 11; F36 falls through to 0.
    if (n >= 1 && n <= 35)
      return XK_F1 + (n - 1);
  }
  return 0;
}

// Undoes numbered() over the same four ranges. Letters match in lower case only, as a letter key
// gives them without Shift: XK_c becomes KeyC, while XK_C gives an empty string.
std::string numbered_code(unsigned long keysym) {
  auto in = [&](unsigned long first, unsigned long last) {
    return keysym >= first && keysym <= last;
  };
  if (in(XK_a, XK_z))
    return std::string("Key") + static_cast<char>('A' + (keysym - XK_a));
  if (in(XK_0, XK_9))
    return std::string("Digit") + static_cast<char>('0' + (keysym - XK_0));
  if (in(XK_KP_0, XK_KP_9))
    return std::string("Numpad") + static_cast<char>('0' + (keysym - XK_KP_0));
  if (in(XK_F1, XK_F35))
    return "F" + std::to_string(keysym - XK_F1 + 1);
  return "";
}

}  // namespace

std::string code_for_keysym(unsigned long keysym) {
  for (const auto& [name, sym] : kNamed) {
    if (sym == keysym)
      return std::string(name);
  }
  return numbered_code(keysym);
}

unsigned long keysym_for_code(std::string_view code) {
  for (const auto& [name, keysym] : kNamed) {
    if (name == code)
      return keysym;
  }
  return numbered(code);
}

}  // namespace pellora::native
