// Another program for the end-to-end tests: binds every character named (by its code point, in
// hex) that the keyboard map lacks to a spare key of its own, for good.
//
// xdotool types such a character by binding it to a spare key for a moment and taking the
// binding back after the press. A client that reads the key later than that (a busy one) looks
// it up in the map without it, and the character is lost. Bound beforehand, a character is
// typed with a key of the map, which no longer changes under the client.
//
//   pellora-bind-keys 4f60 597d    exit 1 when the spare keys run out
#include <X11/Xlib.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace {

// The keysym of a code point: Latin-1 stands for itself, the rest of Unicode is offset.
KeySym keysym_of(unsigned long code) {
  if ((code >= 0x20 && code < 0x7f) || (code >= 0xa0 && code <= 0xff))
    return code;
  return 0x01000000 | code;
}

}  // namespace

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("pellora-bind-keys: no display\n", stderr);
    return 1;
  }
  int low = 0;
  int high = 0;
  XDisplayKeycodes(display, &low, &high);
  int per_key = 0;
  KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(low), high - low + 1, &per_key);
  auto syms = [&](int code) { return map + static_cast<std::ptrdiff_t>(code - low) * per_key; };
  auto holds = [&](int code, KeySym sym) {
    for (int level = 0; level < per_key; ++level)
      if (syms(code)[level] == sym)
        return true;
    return false;
  };
  auto spare = [&](int code) {
    for (int level = 0; level < per_key; ++level)
      if (syms(code)[level] != NoSymbol)
        return false;
    return true;
  };
  auto mapped = [&](KeySym sym) {
    for (int code = low; code <= high; ++code)
      if (holds(code, sym))
        return true;
    return false;
  };

  int status = 0;
  int next = low;
  for (int i = 1; i < argc && status == 0; ++i) {
    KeySym sym = keysym_of(std::strtoul(argv[i], nullptr, 16));
    if (mapped(sym))
      continue;
    while (next <= high && !spare(next))
      ++next;
    // The last spare key stays free for xdotool's own use.
    int after = next + 1;
    while (after <= high && !spare(after))
      ++after;
    if (after > high) {
      std::fprintf(stderr, "pellora-bind-keys: no spare key left for U+%s\n", argv[i]);
      status = 1;
      continue;
    }
    // Every level, so that a held Shift still gives the character.
    for (int level = 0; level < per_key; ++level)
      syms(next)[level] = sym;
    XChangeKeyboardMapping(display, next, per_key, syms(next), 1);
  }
  XSync(display, False);
  XFree(map);
  XCloseDisplay(display);
  return status;
}
