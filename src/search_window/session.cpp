// Opening, readiness and dismissal: everything that starts or ends a session.
#include <future>

#include "search_window/search_window.h"

namespace pellora::search_window {

namespace {

constexpr const char* kMainOnly = "Only the main window may mutate the sample";

// The material an open window's view is told after a restyle.
struct Restyled {
  std::uint64_t session = 0;
  std::string material;
  static constexpr auto json_fields() {
    return std::tuple{json::field("session", &Restyled::session),
                      json::field("material", &Restyled::material)};
  }
};

// Built by hand, which works because a flag and a number need no escaping.
std::string visibility(bool opened, std::uint64_t session) {
  return std::string("{\"opened\":") + (opened ? "true" : "false") +
         ",\"session\":" + std::to_string(session) + "}";
}

// A main-thread step; a job dropped at shutdown fails instead of waiting forever.
template <class F>
auto on_main(MainQueue& queue, F&& fn) -> decltype(fn()) {
  try {
    return call_on_main(queue, std::forward<F>(fn));
  } catch (const std::future_error&) {
    return fail("主线程不可用");
  }
}

}  // namespace

Status SearchWindow::open_on_main(std::optional<Anchor> anchor, bool& created) {
  if (!desk_.exists(kLabel)) {
    PL_TRY(desk_.create());
    created = true;
  }
  // A window already showing keeps its place; opening it again only starts a new session.
  if (!visible_.load())
    PL_TRY(position(false, true, anchor));
  return {};
}

Status SearchWindow::open(const shell::Caller& caller, std::optional<Anchor> anchor,
                          std::optional<std::string> archive) {
  if (caller.label != "main")
    return fail(kMainOnly);
  // Held to the end, so a newly created view that calls ready() early waits until the pending
  // show, the visible flag and the session are all set.
  std::lock_guard open(open_lock_);
  bool created = false;
  PL_TRY(on_main(*desk_.main, [&] { return open_on_main(anchor, created); }));
  {
    // Copied, not moved, because the show event further down still needs the archive.
    std::lock_guard lock(show_mutex_);
    pending_show_ = archive;
  }
  visible_.store(true);
  // Each open takes a new number, even when the window is already visible, so work tied to the
  // earlier session can be recognised as stale.
  const std::uint64_t session = ++session_;
  desk_.emit("main", "search-visibility", visibility(true, session));
  if (created)
    return {};  // the new view asks for its show with search_ready once it has loaded
  // Only a view that existed before this call is sent the event; a new one receives the same data
  // as the result of ready().
  desk_.emit("", "search-show", json::to_text(Show{session, std::move(archive)}));
  auto shown = on_main(*desk_.main, [&] { return desk_.show_and_focus(); });
  if (!shown) {
    (void)on_main(*desk_.main, [&]() -> Status {
      // Goes by session number, because a close on the main thread does not take open_lock_ and
      // may already have ended this session.
      close_session(session);
      return {};
    });
    return fail(shown.error());
  }
  return {};
}

Result<std::optional<Show>> SearchWindow::ready(const shell::Caller& caller) {
  if (caller.label != kLabel)
    return fail("仅搜索窗口可就绪");
  std::lock_guard open(open_lock_);
  // Closed again before the view had loaded: nothing is shown and the view gets no session.
  if (!visible_.load())
    return std::optional<Show>{};
  const std::uint64_t session = session_.load();
  auto shown = on_main(*desk_.main, [&] { return desk_.show_and_focus(); });
  if (!shown) {
    Status closed = on_main(*desk_.main, [&]() -> Status {
      // The session may have ended while the show was failing; dismissing then would hit a later
      // state.
      if (session_.load() != session)
        return {};
      return dismiss(false, true);
    });
    if (!closed)
      return fail(closed.error());
    // The view gets an empty answer rather than an error; the reason for the failure goes to the
    // main window.
    desk_.emit("main", "island-error", json::to_text(shown.error()));
    return std::optional<Show>{};
  }
  std::lock_guard lock(show_mutex_);
  // The pending show is copied and stays in place, so a view that loads again in the same session
  // gets the same archive.
  return std::optional<Show>{Show{session, pending_show_}};
}

void SearchWindow::close_session(std::uint64_t expected) {
  if (session_.load() == expected)
    (void)dismiss(false, true);
}

Status SearchWindow::close(const shell::Caller& caller, bool reset, bool focus,
                           std::optional<std::uint64_t> expected) {
  if (caller.label != kLabel && caller.label != "main")
    return fail("此窗口无便笺搜索权限");
  // A close meant for an earlier session succeeds without touching the current one.
  if (expected && *expected != session_.load())
    return {};
  return dismiss(reset, focus);
}

Status SearchWindow::dismiss(bool reset, bool focus) {
  // Taking the old value and clearing the flag in one step means a repeated dismissal sees false
  // and does not move the focus again.
  const bool was_visible = visible_.exchange(false);
  if (desk_.exists(kLabel)) {
    // Names the session being ended, so it must be sent before the number grows: dismissing
    // visible session 7 sends 7 here and 8 in the visibility event.
    desk_.emit("", "search-hide",
               std::string("{\"reset\":") + (reset ? "true" : "false") +
                   ",\"session\":" + std::to_string(session_.load()) + "}");
    PL_TRY(desk_.hide());
  }
  // Ending a visible session always advances the number, which makes resizes and delayed blur
  // checks from it stale. With `reset` it advances even when the window was already hidden.
  if (reset || was_visible)
    ++session_;
  const std::uint64_t session = session_.load();
  desk_.emit("main", "search-visibility", visibility(false, session));
  // Focus goes back only if this call closed a visible window and the island is expanded and in
  // sight; otherwise focusing main would serve nothing visible.
  if (focus && was_visible && desk_.exists("main") && desk_.island_expanded() &&
      !desk_.island_hidden()) {
    PL_TRY(desk_.focus_main());
    desk_.emit("", "search-return-focus", std::to_string(session));
  }
  return {};
}

Status SearchWindow::outside(bool focus, std::uint64_t session) {
  desk_.emit(kLabel, "search-outside",
             std::string("{\"focus\":") + (focus ? "true" : "false") +
                 ",\"session\":" + std::to_string(session) + "}");
  return {};
}

void SearchWindow::restyle() {
  const std::uint64_t session = session_.load();
  if (!visible_.load() || !desk_.exists(kLabel))
    return;
  auto material = desk_.material();
  if (!material)
    return;  // the plane stays as it was; the next resize draws it again
  desk_.emit(kLabel, "search-material", json::to_text(Restyled{session, std::move(*material)}));
}

void SearchWindow::blurred() {
  // Captured now and compared after the delay: if the window is closed and reopened within 150 ms,
  // the old check finds a different session and leaves the new one alone.
  const std::uint64_t session = session_.load();
  desk_.later(kBlurCheck, [this, session] {
    if (!desk_.exists(kLabel))
      return;
    const bool preview = desk_.exists("preview") && desk_.focused("preview");
    if (!visible_.load() || session_.load() != session || desk_.focused(kLabel))
      return;
    if (!preview)
      (void)outside(false, session);
  });
}

}  // namespace pellora::search_window
