// The shortcut grabs over the desktop's X key grabs.
#include "native/hotkeys.h"
#include "native/key_watch.h"
#include "platform/shortcuts.h"

namespace pellora::platform::shortcuts {

namespace {

// Unpacks the flags, so modifiers of 0x208 become shift and control. Bits outside the four known
// flags are dropped.
native::Chord chord(const HotKey& key) {
  return {.shift = (key.modifiers & kShift) != 0,
          .control = (key.modifiers & kControl) != 0,
          .alt = (key.modifiers & kAlt) != 0,
          .super = (key.modifiers & kSuper) != 0,
          .code = key.code};
}

// The reverse of chord(), for presses that the desktop reports.
HotKey hot_key(const native::Chord& chord) {
  return {.modifiers = (chord.shift ? kShift : 0u) | (chord.control ? kControl : 0u) |
                       (chord.alt ? kAlt : 0u) | (chord.super ? kSuper : 0u),
          .code = chord.code};
}

constexpr const char* kNoKey = "不支持的快捷键";

// Owns the native grabs and turns their answers into statuses. The ids it hands out are those of
// keys_, so release and held must be asked of the same object.
class DesktopGrabs final : public Grabs {
 public:
  Status probe(const HotKey& key) override {
    auto free = keys_.probe(chord(key));
    // The answer has two layers: no value means the key cannot be named, a value of false means
    // the combination is taken.
    if (!free)
      return fail(kNoKey);
    if (!*free)
      return fail(kTaken);
    return {};
  }

  Result<std::uint32_t> grab(const HotKey& key, std::function<void()> on_press) override {
    auto id = keys_.grab(chord(key), std::move(on_press));
    // Every refusal other than no_key is reported as taken.
    if (!id)
      return fail(id.error() == native::HotKeys::Refusal::no_key ? kNoKey : kTaken);
    return *id;
  }

  Status release(std::uint32_t grab) override {
    if (!keys_.release(grab))
      return fail("快捷键未注册，无法注销");
    return {};
  }

  bool held(std::uint32_t grab) const override { return keys_.held(grab); }

 private:
  native::HotKeys keys_;
};

}  // namespace

std::unique_ptr<Grabs> desktop_grabs() {
  return std::make_unique<DesktopGrabs>();
}

Status watch_logo_presses(std::function<bool(std::string_view, const HotKey&)> on_press) {
  // The wrapper owns on_press and translates each chord, so the caller deals in HotKey alone.
  return native::watch_logo_presses(
      [on_press = std::move(on_press)](std::string_view label, const native::Chord& chord) {
        return on_press(label, hot_key(chord));
      });
}

}  // namespace pellora::platform::shortcuts
