// Internal to native/: the two X connections behind Pasteboard and the mapping between stored
// names and selection targets.
#pragma once

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "native/pasteboard.h"

namespace pellora::native {

using Deadline = std::chrono::steady_clock::time_point;

// One connection with an unmapped window of its own for conversions and ownership.
struct Connection {
  xcb_connection_t* c = nullptr;
  xcb_window_t window = 0;
  xcb_window_t root = 0;
  ~Connection();
  xcb_atom_t atom(std::string_view name);
  // The next event, waiting until `until`; null at the deadline or on a broken connection.
  xcb_generic_event_t* wait(Deadline until);
};

[[nodiscard]] Result<std::unique_ptr<Connection>> connect_display();

// A transfer in chunks to a requestor that asked for more than one request holds.
struct Transfer {
  xcb_window_t requestor = 0;
  xcb_atom_t property = 0;
  xcb_atom_t type = 0;
  std::shared_ptr<const std::string> bytes;
  std::size_t offset = 0;
};

struct Pasteboard::State {
  std::unique_ptr<Connection> watch;  // events, ownership, serving: the watcher thread
  std::unique_ptr<Connection> fetch;  // reads, one at a time under fetch_lock
  std::mutex fetch_lock;
  // Raised by every failed read: an owner left mid-transfer keeps writing into the property it
  // was given, so the next read takes a fresh one.
  std::uint32_t failed_reads = 0;
  std::uint8_t fixes_event = 0;
  xcb_atom_t clipboard = 0, targets = 0, timestamp = 0, incr = 0;
  std::atomic<std::uint32_t> changes{0};
  std::atomic<bool> stopping{false};
  int wake[2] = {-1, -1};
  std::thread watcher;

  // What we own, by target; guarded by `lock`, which the write waits on for its own event.
  std::mutex lock;
  std::condition_variable owned_seen;
  std::map<xcb_atom_t, std::shared_ptr<const std::string>> served;
  xcb_timestamp_t owned_since = 0;
  std::uint64_t writes = 0;         // raised by each write before it takes the selection
  std::uint64_t writes_seen = 0;    // the write whose owner change the watcher counted
  std::uint32_t write_change = 0;   // the change count of that write
  std::vector<Transfer> transfers;  // watcher thread only

  void run_watcher();
  // Whether a SelectionClear of `time` ends the ownership we hold now; under `lock`.
  bool ends_current_ownership(xcb_timestamp_t time) const;
  void serve(const xcb_selection_request_event_t& request);
  void continue_transfer(const xcb_property_notify_event_t& notify);
};

// Whether a SelectionClear stamped `clear` ends an ownership taken at `owned_since`: never while
// a write of ours still waits for its owner change, else when the clear is not older than the
// ownership. Server time is a 32-bit millisecond clock that wraps every 49.7 days, so "older"
// is read across the wrap, as the X protocol compares its timestamps.
bool clear_ends_ownership(xcb_timestamp_t clear, xcb_timestamp_t owned_since, bool write_pending);

// Targets that carry a stored name, in reading preference.
struct TargetName {
  std::string_view target;
  std::string_view name;
};
const std::vector<TargetName>& read_targets();
// The targets under which a stored value is offered, and its bytes for each; none for a name
// that we do not write.
std::optional<std::vector<std::pair<std::string, std::string>>> offered_as(const Offer& offer);
// The addresses of a "text/uri-list" or "x-special/gnome-copied-files" value, in order, without
// comment lines, the GNOME list's leading verb, line ends and trailing NUL bytes.
std::vector<std::string> uri_list(std::string_view bytes, bool gnome);
// True for a non-empty list of "file:" addresses only; any other address makes the copy a text.
bool file_urls(const std::vector<std::string>& urls);
// A file list's value, the JSON array of its URLs; none for no URL, more than 256, or one longer
// than 32,768 UTF-16 units.
std::optional<std::string> file_list_json(const std::vector<std::string>& urls);
// Latin-1 as UTF-8.
std::string latin1_utf8(std::string_view bytes);

}  // namespace pellora::native
