// The clipboard window's host side: its sessions (one per opening by the hot key), the show
// sequence that places it beside the pointer, the preview layout, the close paths and the
// commands of the "clipboard" window. Every command names its session and is refused once that
// session is no longer the open one, so a late request never acts on a newer opening. The
// window's page is loaded by the first opening, which then waits for the page to ask for its
// session (`clipboard_ready`) and fails like any show sequence when it doesn't in time.
//
// One per process, built by app/ and living until the pool is shut down. `toggle`, `blurred`
// and the main-thread commands run on the main thread; the others on the pool. The state mutex
// is held only for short reads and writes.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "base/json_record.h"
#include "base/pool.h"
#include "base/result.h"
#include "clipboard_history/capture.h"
#include "clipboard_history/formats.h"
#include "clipboard_history/store.h"
#include "clipboard_history/target.h"
#include "clipboard_history/window_geometry.h"
#include "lease/update_lease.h"
#include "native/desktop.h"
#include "native/surfaces.h"
#include "shell/commands.h"
#include "storage/store.h"

namespace pellora::clipboard_history::window {

inline constexpr const char* kLabel = "clipboard";
inline constexpr const char* kClosedText = "剪贴板会话已关闭";

struct Session {
  std::uint64_t session = 0;
  std::uint32_t advance = 0;
  static constexpr auto json_fields() {
    return std::tuple{json::field("session", &Session::session),
                      json::field("advance", &Session::advance)};
  }
};

enum class Mode { paste, plain, copy };
constexpr auto json_names(Mode) {
  return std::array{std::pair{Mode::paste, std::string_view("paste")},
                    std::pair{Mode::plain, std::string_view("plain")},
                    std::pair{Mode::copy, std::string_view("copy")}};
}

struct UseAnswer {
  std::optional<std::string> warning;
  static constexpr auto json_fields() {
    return std::tuple{json::field("warning", &UseAnswer::warning)};
  }
};

// The screens as the placement rules take them.
std::vector<Area> areas_of(const std::vector<pellora::native::Screen>& screens);

using Flag = std::shared_ptr<std::atomic<bool>>;

// A blocking step that throws (out of memory on a large entry, say) answers `text` instead, so
// the command still ends its own way.
template <class F>
auto task_or(const char* text, F&& task) -> decltype(task()) {
  try {
    return task();
  } catch (const std::exception&) {
    return fail(text);
  }
}

inline constexpr const char* kNotStartedText = "剪贴板服务未启动";

// What the window needs of the capture service. `enqueue` hands a use to the reader thread,
// which writes the entries with the own-write marker and then runs the job's `perform`; while it
// is empty (no capture on this desktop) a use answers kNotStartedText.
struct CaptureLink {
  std::function<bool()> accepting;
  std::function<std::uint64_t()> generation;
  std::function<pellora::Status(job::Use)> enqueue;
  // The pasteboard's change count, read from the reader thread while a paste waits.
  std::function<std::uint64_t()> change_count;
  // The lock under which every history write happens.
  std::function<std::unique_lock<std::mutex>()> history_lock;
};

struct Neighbours {
  pellora::native::Desktop& desktop;
  Pool& pool;
  storage::Storage& store;
  lease::UpdateLease& lease;
  store::HistoryCell& history;
  target::Seat& seat;
  CaptureLink capture;
  // Builds the "clipboard" window through the window factory when it does not exist.
  std::function<pellora::Status()> create_window;
  // How long the first opening waits for the page it loads to ask for its session.
  std::chrono::milliseconds page_deadline = std::chrono::seconds(10);
};

class ClipboardWindow {
 public:
  explicit ClipboardWindow(Neighbours n) : n_(std::move(n)) {}

  // The hot key: opens a session, advances the highlight when pressed again within a second,
  // or closes. Main thread.
  void toggle();
  // Ends the session; the keys go back to our own window that had them when it opened (the
  // island, say). A close because the user went elsewhere (`give_back` false) leaves them there.
  void close(std::uint64_t session, bool give_back = true);
  void cancel();
  // The window lost the focus. Main thread.
  void blurred();
  // The window's size changed: its plane is laid again at the new size. Main thread.
  void resized() { (void)lay_plane(); }
  // The island's material or theme changed: an open session's plane follows, and its view
  // hears "clipboard-material". Main thread.
  void backdrop_changed(bool light);
  // A press anywhere outside the application: a shown window is cancelled, and the answer says
  // whether there was one. Main thread.
  bool pressed_outside();
  bool current(std::uint64_t session);
  std::optional<std::uint64_t> material_session();
  // Waits until no use runs.
  void finish_operations();
  // The session whose window is on screen, 0 for none. Main thread.
  std::uint64_t shown_session() const { return shown_slot_; }

  void register_commands(shell::Commands& commands);

 private:
  struct State {
    std::optional<std::chrono::steady_clock::time_point> last_toggle;
    std::uint32_t advance = 0;
    Flag cancel = std::make_shared<std::atomic<bool>>(false);
    Flag sending = std::make_shared<std::atomic<bool>>(false);
    std::uint64_t session = 0;
    std::shared_ptr<const target::Target> target;
    // Our window that had the keys when the session opened; "" for another application's.
    std::string return_to;
    bool open = false;
    bool shown = false;
    bool ready = false;
    bool busy = false;
    bool left = false;
  };

  void open_session();
  void show_sequence(std::uint64_t session, std::shared_ptr<const target::Target> target,
                     std::optional<std::pair<double, double>> pointer);
  pellora::Status present(std::uint64_t session, std::pair<double, double> anchor);
  // False when the deadline passed with the session still open and its page silent.
  bool await_page(std::uint64_t session);
  bool target_still_focused(const std::shared_ptr<const target::Target>& target);
  bool window_focused();
  // Main thread; `size` is a size just asked for, else the window's own.
  pellora::Status lay_plane(std::optional<std::pair<int, int>> size = std::nullopt);

  pellora::Status confirm(std::uint64_t session);
  Result<std::optional<Session>> ready();
  Result<std::string> layout(std::uint64_t session, bool expanded);
  Result<store::Listing> list(std::uint64_t session, const std::string& query, std::uint32_t count);
  Result<derived::Detail> detail(std::uint64_t session, std::int64_t id);
  Result<shell::Raw> image(std::uint64_t session, std::int64_t id, bool full);
  Result<std::string> material(std::uint64_t session);
  Result<UseAnswer> use(std::uint64_t session, const std::vector<std::int64_t>& ids, Mode mode);
  Result<UseAnswer> send_selection(const std::vector<std::int64_t>& ids, Mode mode,
                                   std::shared_ptr<const target::Target> target, Flag cancel,
                                   Flag sending);
  Result<bool> hand_to_reader(formats::Snapshot snapshot,
                              std::shared_ptr<const target::Target> target, bool paste, Flag cancel,
                              Flag sending);
  // Moves the pasted entries to the top under the capture's history lock.
  pellora::Status mark_used(const std::vector<std::int64_t>& ids);

  // Runs `op` on the history under the store's lock with one update-lease permit.
  template <class T>
  Result<T> with_history(const std::function<Result<T>(store::History&)>& op);

  Neighbours n_;
  std::mutex mutex_;
  State state_;
  // Wakes a first opening that waits for its page: the page is ready, or the session closed.
  std::condition_variable page_heard_;
  std::mutex show_lock_;
  std::mutex preview_lock_;
  std::mutex use_mutex_;
  std::condition_variable use_done_;
  bool using_ = false;
  std::uint64_t shown_slot_ = 0;  // main thread only
  bool light_ = false;            // the island's theme; main thread only
};

template <class T>
Result<T> ClipboardWindow::with_history(const std::function<Result<T>(store::History&)>& op) {
  auto permit = n_.lease.read();
  if (!permit)
    return fail(permit.error());
  return storage::run(n_.store, std::move(*permit), [&](storage::Repository& repo) -> Result<T> {
    auto history = n_.history.get(repo.root);
    if (!history)
      return fail(history.error());
    return op(**history);
  });
}

}  // namespace pellora::clipboard_history::window
