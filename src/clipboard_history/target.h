// The paste target: the foreign window that was in front when the clipboard window opened, and
// the automatic paste into it once the reader thread has written the pasteboard. The paste goes
// into that window only: if the focus can't be handed back to it, nothing is typed and a notice
// asks the user to paste by hand.
//
// A Target is immutable and shared by the window's session, its show sequence and a use job.
// `perform` runs on the reader thread; the Seat reaches the desktop from there.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "base/result.h"

namespace pellora::clipboard_history::target {

inline constexpr const char* kCancelledText = "剪贴板已变化或操作已取消，未发送粘贴";
inline constexpr const char* kCopiedText = "已复制，请按 Ctrl+V 粘贴";

// What the paste needs of the desktop; each call may come from any thread.
class Seat {
 public:
  virtual ~Seat() = default;
  // The window has the desktop's focus now.
  virtual bool in_front(std::uint64_t window) = 0;
  // The window still exists and is another application's.
  virtual bool usable(std::uint64_t window) = 0;
  virtual bool modifiers_held() = 0;
  // Puts our clipboard window away and asks for `window` to be activated.
  virtual bool activate(std::uint64_t window) = 0;
  // The keyboard focus is inside `window` now.
  virtual bool keyboard_in(std::uint64_t window) = 0;
  virtual bool send_paste() = 0;
  virtual void copied_notice() = 0;
  virtual void pause(std::chrono::milliseconds span) = 0;
};

// What must still hold for a use job to go on: not cancelled, the capture generation unchanged
// and the pasteboard still holding the job's own write.
struct Guard {
  std::shared_ptr<std::atomic<bool>> cancel;
  std::uint64_t generation = 0;
  std::function<std::uint64_t()> current_generation;
  std::function<std::uint64_t()> change_count;
  std::uint64_t expected_count = 0;

  bool cancelled() const { return cancel && cancel->load(std::memory_order_acquire); }
  bool holds() const;
};

class Target {
 public:
  // `window` 0: nothing foreign was in front (our own window was), so nothing is pasted.
  explicit Target(std::uint64_t window) : window_(window) {}
  std::uint64_t window() const { return window_; }

  // True when Ctrl+V was sent; false when the entries were only put on the pasteboard (copy
  // mode, or the notice was shown); or kCancelledText.
  [[nodiscard]] Result<bool> perform(Seat& seat, bool paste, const Guard& guard,
                                     std::atomic<bool>& sending) const;

 private:
  bool wait_for_modifiers(Seat& seat, const Guard& guard) const;
  bool wait_for_focus(Seat& seat, const Guard& guard) const;
  std::uint64_t window_;
};

}  // namespace pellora::clipboard_history::target
