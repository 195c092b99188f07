/*
 * Shows one selected image in a window and ties each step to the token that open gave it. open
 * numbers the request, reads the image's size, then under the window lock publishes the selection
 * and brings up the window; asset, region and drag accept only the current token. hide clears the
 * selection and leaves a pool task, retire, to destroy the window if no newer open came meanwhile.
 * Where both are needed, the window lock is taken before the selection lock.
 */
#include "preview/preview.h"

#include <future>

#include "island/bridge.h"
#include "preview/layout.h"
#include "storage/assets.h"
#include "storage/commands.h"
#include "storage/pages.h"

namespace pellora::preview {
namespace {

constexpr std::string_view kLabel = "preview";
constexpr const char* kSwitched = "图片已切换";

}  // namespace

// Returns a copy, so callers go on without the lock; the selection may change while they use it.
Result<Selection> Preview::selected(std::string_view label) {
  if (label != kLabel)
    return fail("仅预览窗口可读取当前图片");
  std::lock_guard guard(selection_mutex_);
  if (!selection_)
    return fail("没有打开的图片");
  return *selection_;
}

Status Preview::open(std::string_view label, const std::string& id) {
  PL_TRY(storage::require_reader(label));
  const std::string window(label);
  // Numbered before the slow read, so the latest request wins however long the reads take: if
  // request 5 finishes reading after 6 was numbered, it returns success below and changes nothing.
  const std::uint64_t token = ++counter_;
  auto permit = lease_.read();
  if (!permit)
    return fail(std::move(permit).error());
  using Size = std::array<std::uint32_t, 2>;
  auto size =
      storage::run(store_, std::move(*permit), [&](storage::Repository& repo) -> Result<Size> {
        if (window == "search")
          PL_TRY(storage::require_search_asset(repo, id));
        if (window == "settings")
          PL_TRY(storage::require_retained_asset(repo, id));
        auto bytes = storage::read_asset(repo, id);
        if (!bytes)
          return fail(std::move(bytes).error());
        return shown_size(*bytes);
      });
  if (!size)
    return fail(std::move(size).error());
  // Held until the main thread has finished, so retire cannot destroy the window between the
  // selection and its showing.
  std::lock_guard step(window_step_);
  // A newer request has won; its selection stands.
  if (counter_.load() != token)
    return {};
  {
    std::lock_guard guard(selection_mutex_);
    selection_ = Selection{id, token, (*size)[0], (*size)[1], window == "settings"};
  }
  try {
    return call_on_main(desktop_, [&]() -> Status {
      if (!desktop_.has_window(kLabel))
        PL_TRY(hooks_.create_window());
      desktop_.emit("preview-changed", std::to_string(token));
      PL_TRY(desktop_.unminimize(kLabel));
      // A hidden window stays hidden until its page has placed it.
      if (desktop_.visible(kLabel))
        PL_TRY(desktop_.focus(kLabel));
      return {};
    });
  } catch (const std::future_error&) {
    return fail("预览已关闭");
  }
}

Result<shell::Raw> Preview::asset(std::string_view label, std::uint64_t token) {
  auto chosen = selected(label);
  if (!chosen)
    return fail(std::move(chosen).error());
  if (chosen->token != token)
    return fail(kSwitched);
  auto permit = lease_.read();
  if (!permit)
    return fail(std::move(permit).error());
  auto bytes = storage::run(store_, std::move(*permit), [&](storage::Repository& repo) {
    return storage::read_asset(repo, chosen->asset_id);
  });
  if (!bytes)
    return fail(std::move(bytes).error());
  // The read ran without the selection lock, so the image may have been replaced or closed
  // meanwhile; checking again keeps outdated bytes from being delivered.
  auto again = selected(label);
  if (!again)
    return fail(std::move(again).error());
  if (again->token != token)
    return fail(kSwitched);
  return shell::Raw{std::move(*bytes)};
}

Result<Layout> Preview::prepare(std::string_view label) {
  // Checks only that the caller is the preview window and an image is selected.
  PL_TRY(selected(label));
  auto displays = island::native::displays(desktop_);
  if (!displays)
    return fail(std::move(displays).error());
  std::optional<native::Rect> main_window;
  if (desktop_.has_window("main")) {
    auto bounds = desktop_.bounds("main");
    if (!bounds)
      return fail(std::move(bounds).error());
    main_window = *bounds;
  }
  return prepare_layout(std::move(*displays), main_window);
}

Result<json::Value> Preview::region(std::string_view label, std::uint64_t token,
                                    const std::array<std::int32_t, 4>& bounds) {
  auto chosen = selected(label);
  if (!chosen)
    return fail(std::move(chosen).error());
  if (chosen->token != token)
    return fail(kSwitched);
  auto displays = island::native::displays(desktop_);
  if (!displays)
    return fail(std::move(displays).error());
  PL_TRY(check_region(*displays, bounds));
  if (desktop_.minimized(kLabel))
    return json::Value(nullptr);
  // Placed before it is shown, so a hidden window appears in its new spot.
  PL_TRY(desktop_.place(kLabel, {bounds[0], bounds[1], bounds[2], bounds[3]}));
  // Taking the focus brings the window on screen.
  if (!desktop_.visible(kLabel))
    PL_TRY(desktop_.focus(kLabel));
  return json::Value(json::Array{bounds[0], bounds[1], bounds[2], bounds[3]});
}

Result<json::Value> Preview::drag(std::string_view label, std::uint64_t token) {
  try {
    return call_on_main(desktop_, [&]() -> Result<json::Value> {
      // Checked on the main thread, where hide also runs, so hide cannot clear the selection
      // between this check and the move.
      auto chosen = selected(label);
      if (!chosen)
        return fail(std::move(chosen).error());
      if (chosen->token != token)
        return fail(kSwitched);
      PL_TRY(desktop_.begin_move(kLabel));
      auto frame = desktop_.bounds(kLabel);
      if (!frame)
        return fail(std::move(frame).error());
      return json::Value(json::Array{frame->x, frame->y, frame->width, frame->height});
    });
  } catch (const std::future_error&) {
    return fail("预览已关闭");
  }
}

Status Preview::hide(std::uint64_t token, bool restore_focus) {
  bool from_settings = false;
  {
    std::lock_guard guard(selection_mutex_);
    // An outdated token counts as success and leaves the newer selection alone.
    if (!selection_ || selection_->token != token)
      return {};
    from_settings = selection_->from_settings;
    selection_.reset();
  }
  // Read before hiding, because a hidden window no longer has the focus.
  const bool was_focused = restore_focus && desktop_.focused(kLabel);
  PL_TRY(desktop_.hide(kLabel));
  // The task keeps a pointer to this object, which must therefore outlive it; stop() cuts its wait
  // short.
  pool_.run([this, token] { retire(token); });
  if (was_focused && !focus_source(from_settings) && hooks_.return_main_focus)
    hooks_.return_main_focus();
  return {};
}

void Preview::request_close(bool restore_focus) {
  std::uint64_t token = 0;
  {
    std::lock_guard guard(selection_mutex_);
    if (!selection_)
      return;
    token = selection_->token;
  }
  // Sent after the lock is released. Token 7 with focus to be restored goes out as [7,true].
  desktop_.emit_to(kLabel, "preview-close",
                   "[" + std::to_string(token) + "," + (restore_focus ? "true" : "false") + "]");
}

bool Preview::focus_source(bool from_settings) {
  // Search goes first, even for an image opened from the settings; if focusing it fails, the
  // settings are not tried.
  if (hooks_.search_active && hooks_.search_active() && desktop_.has_window("search"))
    return desktop_.focus("search").has_value();
  if (from_settings && desktop_.has_window("settings"))
    return desktop_.focus("settings").has_value();
  return false;
}

void Preview::retire(std::uint64_t token) {
  {
    std::unique_lock lock(stop_mutex_);
    // True means stop() was called; a timeout gives false and the retirement goes on.
    if (stop_changed_.wait_for(lock, idle_, [this] { return stopping_; }))
      return;
  }
  std::lock_guard step(window_step_);
  // The installer waits for an answer from every window it found, this one included.
  if (counter_.load() != token || lease_.preparing() || lease_.installing())
    return;
  try {
    // Destroyed without a close request: the page has already reset itself.
    call_on_main(desktop_, [this] {
      if (desktop_.has_window(kLabel) && !desktop_.visible(kLabel))
        (void)desktop_.destroy(kLabel);
    });
  } catch (const std::future_error&) {
    // Shutting down: the window goes with the desktop.
  }
}

void Preview::wait_for_idle_close() {
  // Taking the lock is the whole wait. A retirement still in its timed wait does not hold it and
  // is not waited for. Not for the main thread, which the lock's holder may itself be waiting on.
  std::lock_guard step(window_step_);
}

void Preview::stop() {
  // Set under the mutex the waiters test it with, so no wake-up is lost. It stays set, so later
  // retirements give up at once.
  std::lock_guard lock(stop_mutex_);
  stopping_ = true;
  stop_changed_.notify_all();
}

}  // namespace pellora::preview
