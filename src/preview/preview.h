// The image preview window (label "preview"): which image is selected, under an increasing
// token; its window created on demand, hidden on close and destroyed after 30 s hidden. One per
// process, owned by app/. `open` and `asset` run on pool threads; `prepare`, `region`, `hide`
// and `request_close` on the main thread. The selection lock is never held across a wait; the
// preview lock serialises the window step of `open` with the retirement.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/pool.h"
#include "base/result.h"
#include "lease/update_lease.h"
#include "native/desktop.h"
#include "preview/layout.h"
#include "shell/commands.h"
#include "storage/store.h"

namespace pellora::preview {

struct Selection {
  std::string asset_id;
  std::uint64_t token = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool from_settings = false;
};

// What the preview needs from the features above it; app/ supplies each.
struct Hooks {
  std::function<Status()> create_window;  // the window factory, for "preview"
  std::function<bool()> search_active;    // the search window is shown
  std::function<void()> return_main_focus;
};

class Preview {
 public:
  Preview(native::Desktop& desktop, storage::Storage& store, lease::UpdateLease& lease, Pool& pool,
          Hooks hooks, std::chrono::milliseconds idle = std::chrono::seconds(30))
      : desktop_(desktop),
        store_(store),
        lease_(lease),
        pool_(pool),
        hooks_(std::move(hooks)),
        idle_(idle) {}

  [[nodiscard]] Result<Selection> selected(std::string_view label);
  [[nodiscard]] Status open(std::string_view label, const std::string& id);
  [[nodiscard]] Result<shell::Raw> asset(std::string_view label, std::uint64_t token);
  [[nodiscard]] Result<Layout> prepare(std::string_view label);
  [[nodiscard]] Result<json::Value> region(std::string_view label, std::uint64_t token,
                                           const std::array<std::int32_t, 4>& bounds);
  // Lets the window manager move the window by the press the page holds, then answers its
  // frame. Any thread but the main one.
  [[nodiscard]] Result<json::Value> drag(std::string_view label, std::uint64_t token);
  // Hides the window for `token` and returns focus where the preview came from.
  [[nodiscard]] Status hide(std::uint64_t token, bool restore_focus);
  // Asks the page to close itself ("preview-close").
  void request_close(bool restore_focus);
  bool focus_source(bool from_settings);
  // Whether a running retirement is done; the installer waits for it.
  void wait_for_idle_close();
  // Shutdown: wakes every retirement, which then gives up.
  void stop();

 private:
  void retire(std::uint64_t token);

  native::Desktop& desktop_;
  storage::Storage& store_;
  lease::UpdateLease& lease_;
  Pool& pool_;
  Hooks hooks_;
  std::chrono::milliseconds idle_;
  std::mutex selection_mutex_;
  std::optional<Selection> selection_;
  std::atomic<std::uint64_t> counter_{0};
  std::mutex window_step_;
  std::mutex stop_mutex_;
  std::condition_variable stop_changed_;
  bool stopping_ = false;
};

// Registers the preview commands; `preview` must outlive the table.
void add_preview_commands(shell::Commands& commands, Preview& preview);

}  // namespace pellora::preview
