// The commands of the "clipboard" window, all refused to any other window.
#include <future>

#include "clipboard_history/store_use.h"
#include "clipboard_history/window.h"
#include "clipboard_history/window_geometry.h"
#include "native/surfaces.h"

namespace pellora::clipboard_history::window {
namespace {

using shell::Caller;
using shell::Runs;

// Shown by the page's caller when a command comes from a window other than the clipboard one; it
// differs from kClosedText, which means the right window asked about a session that has ended.
constexpr const char* kNoAccessText = "此窗口无剪贴板取用权限";
// Points left free on each side between the window's edge and the painted panel; a click in that
// strip falls outside the plane and so goes to the window below.
constexpr double kPlaneInset = 18;
constexpr double kPlaneRadius = 20;

// Body of the "clipboard-material" event. `material` carries the same word that the
// clipboard_material command returns, so a change of backdrop and a direct question give the page
// the same value.
struct MaterialNote {
  std::uint64_t session = 0;
  std::string material;
  static constexpr auto json_fields() {
    return std::tuple{json::field("session", &MaterialNote::session),
                      json::field("material", &MaterialNote::material)};
  }
};

// The handlers run this through PL_TRY before they touch any session, so a foreign caller gets the
// error and changes nothing. register_commands adds no check of its own, so a new command has to
// make this call too.
pellora::Status require_clipboard(const Caller& caller) {
  if (caller.label != kLabel)
    return fail(kNoAccessText);
  return {};
}

}  // namespace

std::vector<Area> areas_of(const std::vector<pellora::native::Screen>& screens) {
  std::vector<Area> areas;
  for (const auto& s : screens) {
    // The braces fill Area in member order, frame first and work second. Both are a Box, so
    // swapping them would still compile, but screens would then be looked up by work area and
    // windows clamped to the full frame.
    areas.push_back(
        {{double(s.frame.x), double(s.frame.y), double(s.frame.width), double(s.frame.height)},
         {double(s.work.x), double(s.work.y), double(s.work.width), double(s.work.height)}});
  }
  return areas;
}

// The material plane behind the page: it paints the panel's body and takes the window's
// clicks; outside it, clicks reach the windows below. Main thread.
pellora::Status ClipboardWindow::lay_plane(std::optional<std::pair<int, int>> size) {
  auto bounds = n_.desktop.bounds(kLabel);
  if (!bounds)
    return fail(bounds.error());
  // A resize reaches the window later; the size just asked for is the one to draw.
  if (size) {
    bounds->width = size->first;
    bounds->height = size->second;
  }
  pellora::native::Plane body;
  body.light = light_;
  body.x = kPlaneInset;
  body.y = kPlaneInset;
  // A 372 by 440 window gets a plane of 336 by 404 at 18, 18, measured from the window's corner
  // and not the screen's. The floor of 1 keeps the size positive when the window is 36 points or
  // less across.
  body.width = std::max(1.0, bounds->width - 2 * kPlaneInset);
  body.height = std::max(1.0, bounds->height - 2 * kPlaneInset);
  body.radius = kPlaneRadius;
  body.shadow = 0.4;
  auto drawn = pellora::native::set_planes(n_.desktop, kLabel, {body});
  if (!drawn)
    return fail(drawn.error());
  return {};
}

// Makes the window that `present` placed visible and gives it the keys. The session is checked
// under mutex_, the desktop calls run without it, and the result is recorded under it again;
// `close` takes mutex_ itself, so it cannot be called with the lock held.
pellora::Status ClipboardWindow::confirm(std::uint64_t session) {
  std::shared_ptr<const target::Target> target;
  {
    std::lock_guard lock(mutex_);
    if (!(state_.open && state_.session == session))
      return fail(kClosedText);
    target = state_.target;
  }
  // The session was opened for one target. If the focus has since gone to some third window,
  // showing the panel would take the keys away from it, so the session ends instead.
  if (!target_still_focused(target)) {
    close(session);
    return fail("原目标焦点已改变");
  }
  pellora::Status shown = n_.desktop.show(kLabel);
  if (shown)
    shown = n_.desktop.focus(kLabel);
  // Covers a failed show as well as a failed focus. A panel without the keys would get no blur to
  // close it, so the session is closed here and the first error goes back to the page.
  if (!shown) {
    close(session);
    return shown;
  }
  std::lock_guard lock(mutex_);
  // Checked again because the session may have closed or been replaced while the lock was free.
  // `shown` lets `blurred` act and `shown_slot_` lets `pressed_outside` act, so a finished session
  // must not set them.
  if (state_.open && state_.session == session) {
    state_.shown = true;
    shown_slot_ = session;
  }
  return {};
}

// The page calls this once it listens. If it loaded after the opening, `present` held back its
// "clipboard-show" event, and the session returned here takes that event's place; null means
// nothing is open.
Result<std::optional<Session>> ClipboardWindow::ready() {
  std::optional<Session> open;
  {
    std::lock_guard lock(mutex_);
    state_.ready = true;
    if (state_.open)
      open = Session{state_.session, state_.advance};
  }
  // Wakes `await_page`, which waits for `ready`. The lock is already released, so the waiter can
  // take it at once.
  page_heard_.notify_all();
  return open;
}

// Resizes the window for the preview and returns the side it went to. mutex_ stays held from the
// check to the update of `left`, so the session cannot change in between; that is why the check is
// written out, as `current` would lock mutex_ a second time.
Result<std::string> ClipboardWindow::layout(std::uint64_t session, bool expanded) {
  std::lock_guard lock(mutex_);
  if (!(state_.open && state_.session == session))
    return fail(kClosedText);
  auto screens = pellora::native::screens(n_.desktop);
  if (!screens)
    return fail(screens.error());
  auto bounds = n_.desktop.bounds(kLabel);
  if (!bounds)
    return fail(bounds.error());
  // Qualified because this member function hides the free function of the same name.
  const Layout laid =
      window::layout(areas_of(*screens), {bounds->x, bounds->y, bounds->width, bounds->height},
                     state_.left, expanded);
  PL_TRY(n_.desktop.place(kLabel, {laid.rect.x, laid.rect.y, laid.rect.width, laid.rect.height}));
  PL_TRY(lay_plane(std::pair{laid.rect.width, laid.rect.height}));
  // Remembered for the next call, which gets the bounds of the whole window and must add the
  // preview's width to find the list again. Both right and overlay store false, since there the
  // list starts at the window's left edge.
  state_.left = laid.side == Side::left;
  return std::string(side_name(laid.side));
}

// Reading the clipboard needs no permission on this desktop, so `restriction` stays null.
Result<store::Listing> ClipboardWindow::list(std::uint64_t session, const std::string& query,
                                             std::uint32_t count) {
  // Tested before the query to spare the work, and again at the end so that a slow answer for a
  // closed session is not handed out as a current one.
  if (!current(session))
    return fail(kClosedText);
  auto listing = with_history<store::Listing>(
      [&](store::History& history) { return history.list(query, count); });
  if (!listing)
    return listing;
  // Outside the store's lock: a slow volume holds up no other data command.
  listing = task_or("历史查询已中断", [&]() -> Result<store::Listing> {
    return store::check_files(std::move(*listing));
  });
  if (!listing)
    return listing;
  if (!current(session))
    return fail(kClosedText);
  return listing;
}

Result<derived::Detail> ClipboardWindow::detail(std::uint64_t session, std::int64_t id) {
  // Shared with `image`, so one preview is read at a time. The session is checked after the wait
  // for this lock, so requests that queued up behind a slow one end without reading once their
  // session has closed.
  std::lock_guard preview(preview_lock_);
  if (!current(session))
    return fail(kClosedText);
  auto snapshot =
      with_history<formats::Snapshot>([&](store::History& history) { return history.payload(id); });
  if (!snapshot)
    return fail(snapshot.error());
  // Derived from the snapshot after with_history has returned, so decoding a large entry does not
  // hold the store.
  auto shown = task_or("预览读取已中断", [&] { return derived::detail(*snapshot); });
  if (!shown)
    return shown;
  if (!current(session))
    return fail(kClosedText);
  return shown;
}

Result<shell::Raw> ClipboardWindow::image(std::uint64_t session, std::int64_t id, bool full) {
  std::lock_guard preview(preview_lock_);
  if (!current(session))
    return fail(kClosedText);
  // Stays null when the entry has no picture, which is told apart from a failed read: a failure
  // returns at once, while a null reaches the test at the end.
  std::optional<std::string> png;
  // The full picture is rendered from the entry's payload outside the store; the small one is the
  // stored thumbnail and needs no rendering.
  if (full) {
    auto snapshot = with_history<formats::Snapshot>(
        [&](store::History& history) { return history.payload(id); });
    if (!snapshot)
      return fail(snapshot.error());
    auto rendered = task_or("图片读取已中断", [&] { return derived::image(*snapshot); });
    if (!rendered)
      return fail(rendered.error());
    png = std::move(*rendered);
  } else {
    auto thumbnail = with_history<std::optional<std::string>>(
        [&](store::History& history) { return history.thumbnail(id); });
    if (!thumbnail)
      return fail(thumbnail.error());
    png = std::move(*thumbnail);
  }
  if (!current(session))
    return fail(kClosedText);
  if (!png)
    return fail("此记录没有图片");
  return shell::Raw{std::move(*png)};
}

// Only the solid material exists on this desktop.
Result<std::string> ClipboardWindow::material(std::uint64_t session) {
  try {
    // The command runs off the main thread, but `lay_plane` belongs on it. The session is tested
    // inside the posted call, right before the drawing, and not before the wait for the main
    // thread.
    return call_on_main(n_.desktop, [&]() -> Result<std::string> {
      if (!current(session))
        return fail(kClosedText);
      PL_TRY(lay_plane());
      return std::string("black");
    });
  } catch (const std::future_error&) {
    return fail("外观更新已中断");
  }
}

void ClipboardWindow::backdrop_changed(bool light) {
  // Stored before any test, so a change that comes while nothing is open still colours the next
  // plane.
  light_ = light;
  auto session = material_session();
  // The last term does the repainting. It runs when a session is open and the window exists, and
  // the page is told after the plane has been drawn.
  if (!session || !n_.desktop.has_window(kLabel) || !lay_plane())
    return;
  n_.desktop.emit_to(kLabel, "clipboard-material", json::to_text(MaterialNote{*session, "black"}));
}

// The quoted names match the handler's parameters after the caller, in order. Commands that work
// directly on the window run on the main thread; those that read the store or wait for another
// thread run async. The handlers keep `this`, so the window object must outlive them.
void ClipboardWindow::register_commands(shell::Commands& commands) {
  commands.add("clipboard_show", Runs::main, {"session", "animate"},
               [this](const Caller& caller, std::uint64_t session, bool) -> pellora::Status {
                 PL_TRY(require_clipboard(caller));
                 return confirm(session);
               });
  commands.add("clipboard_close", Runs::main, {"session"},
               [this](const Caller& caller, std::uint64_t session) -> pellora::Status {
                 PL_TRY(require_clipboard(caller));
                 // `close` ignores an id that is not the latest session, so a late request from
                 // the page succeeds without touching a newer one.
                 close(session);
                 return {};
               });
  commands.add("clipboard_ready", Runs::main, {},
               [this](const Caller& caller) -> Result<std::optional<Session>> {
                 PL_TRY(require_clipboard(caller));
                 return ready();
               });
  commands.add(
      "clipboard_layout", Runs::main, {"session", "expanded"},
      [this](const Caller& caller, std::uint64_t session, bool expanded) -> Result<std::string> {
        PL_TRY(require_clipboard(caller));
        return layout(session, expanded);
      });
  commands.add("clipboard_request_access", Runs::main, {"session"},
               [this](const Caller& caller, std::uint64_t session) -> pellora::Status {
                 PL_TRY(require_clipboard(caller));
                 // Nothing to grant here: reading the clipboard needs no permission.
                 if (!current(session) || !n_.desktop.focused(kLabel))
                   return fail("请重新打开剪贴板历史");
                 return {};
               });
  commands.add("clipboard_list", Runs::async, {"session", "query", "count"},
               [this](const Caller& caller, std::uint64_t session, std::string query,
                      std::uint32_t count) -> Result<store::Listing> {
                 PL_TRY(require_clipboard(caller));
                 return list(session, query, count);
               });
  commands.add("clipboard_detail", Runs::async, {"session", "id"},
               [this](const Caller& caller, std::uint64_t session,
                      std::int64_t id) -> Result<derived::Detail> {
                 PL_TRY(require_clipboard(caller));
                 return detail(session, id);
               });
  commands.add("clipboard_image", Runs::async, {"session", "id", "full"},
               [this](const Caller& caller, std::uint64_t session, std::int64_t id,
                      bool full) -> Result<shell::Raw> {
                 PL_TRY(require_clipboard(caller));
                 return image(session, id, full);
               });
  commands.add("clipboard_material", Runs::async, {"session"},
               [this](const Caller& caller, std::uint64_t session) -> Result<std::string> {
                 PL_TRY(require_clipboard(caller));
                 return material(session);
               });
  // Async because `use` may wait up to three seconds for the reader thread, which would freeze the
  // main thread.
  commands.add("clipboard_use", Runs::async, {"session", "ids", "mode"},
               [this](const Caller& caller, std::uint64_t session, std::vector<std::int64_t> ids,
                      Mode mode) -> Result<UseAnswer> {
                 PL_TRY(require_clipboard(caller));
                 return use(session, ids, mode);
               });
}

}  // namespace pellora::clipboard_history::window
