// Global hot keys on X11: passive grabs of a key and its modifiers on the root window, taken
// with the NumLock and CapsLock variants too, so that a lock key doesn't hide the combination.
// A grab that another client holds fails with BadAccess: that is the "taken" answer.
//
// Main thread only, after the desktop started. Presses reach the handler from the GDK event
// filter; releases and auto-repeat never do. Dropping HotKeys releases every grab.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"

namespace pellora::native {

struct Chord {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool super = false;
  std::string code;  // W3C KeyboardEvent code, e.g. "F9", "Backquote", "KeyA"
};

// The X keysym for a W3C code; 0 when the desktop has no key for it.
unsigned long keysym_for_code(std::string_view code);
// The other way: the W3C code of a keysym at the keyboard's first level; "" for none.
std::string code_for_keysym(unsigned long keysym);

class HotKeys {
 public:
  enum class Refusal { taken, no_key };
  using Grabbed = std::expected<std::uint32_t, Refusal>;

  HotKeys();
  ~HotKeys();
  HotKeys(const HotKeys&) = delete;
  HotKeys& operator=(const HotKeys&) = delete;

  // Grabs and releases at once: free (true) or held by another client (false).
  std::expected<bool, Refusal> probe(const Chord& chord);
  Grabbed grab(const Chord& chord, std::function<void()> on_press);
  // False when no such grab exists.
  bool release(std::uint32_t id);
  bool held(std::uint32_t id) const { return grabs_.contains(id); }

  struct Grab;

 private:
  std::map<std::uint32_t, std::unique_ptr<Grab>> grabs_;
  std::uint32_t next_id_ = 1;
};

}  // namespace pellora::native
