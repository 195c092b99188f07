// Global shortcuts, the portable front: which combinations may be bound (a rule on the
// combination alone) and the exclusive probe and grab through the desktop's key grabs.
//
// `validate` is pure. `Grabs` runs on the main thread only; `check_conflict` may be called from
// any thread and, off the main thread, blocks until the main thread has answered.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/main_queue.h"
#include "base/result.h"

namespace pellora::platform::shortcuts {

// The hot-key service's modifier flags.
inline constexpr std::uint32_t kShift = 0x200;
inline constexpr std::uint32_t kControl = 0x08;
inline constexpr std::uint32_t kAlt = 0x01;
inline constexpr std::uint32_t kSuper = 0x2000;

// A combination: modifier flags and a key by its W3C UI Events KeyboardEvent code.
struct HotKey {
  std::uint32_t modifiers = 0;
  std::string code;
  bool operator==(const HotKey&) const = default;
};

// "shift+", "control+", "alt+", "super+" for the modifiers present, then the code.
std::string text_form(const HotKey& key);
// The identifier the service gives the combination: the same for the same combination.
std::uint32_t identifier(const HotKey& key);

// The code list's spelling of `name`, compared without case; none when the list (media keys
// included) has no such key.
std::optional<std::string> canonical_code(std::string_view name);
// Ordinary and function keys only, and none of the editing and application-menu shortcuts
// (with Super, or with Ctrl, which stands for it here).
[[nodiscard]] Status validate(const HotKey& key);

inline constexpr const char* kTaken = "这个快捷键已被占用，请换一个";

// The desktop's exclusive key grabs. Main thread only.
class Grabs {
 public:
  virtual ~Grabs() = default;
  // Free when nobody holds the combination; kTaken otherwise.
  virtual Status probe(const HotKey& key) = 0;
  // Holds the combination until released; `on_press` runs on the main thread for each press
  // (not for releases or auto-repeat). Fails with kTaken when another program holds it.
  virtual Result<std::uint32_t> grab(const HotKey& key, std::function<void()> on_press) = 0;
  virtual Status release(std::uint32_t grab) = 0;
  virtual bool held(std::uint32_t grab) const = 0;
};

// The grabs of this X display. Needs the desktop started.
std::unique_ptr<Grabs> desktop_grabs();

// Presses with Super in our own windows, which their pages never see with that modifier:
// `on_press` gets the window's label and the combination, and answers whether it took the
// press. Once, main thread, needs the desktop started.
[[nodiscard]] Status watch_logo_presses(
    std::function<bool(std::string_view label, const HotKey& key)> on_press);

// The exclusive probe from any thread: on the main thread at once, otherwise posted and waited
// for. "不支持的快捷键" for a key the desktop cannot name.
[[nodiscard]] Status check_conflict(MainQueue& main, Grabs& grabs, const HotKey& key);

}  // namespace pellora::platform::shortcuts
