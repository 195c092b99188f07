// The capture service: watches the clipboard's change count, records every new copy in the
// history through its one "clipboard-reader" thread, and carries every clipboard write of the
// application (file copies, pasted entries) on that same thread, with the own-write marker, so
// that they are not recorded again.
//
// Owned by app/ for the whole run. `start`, `changed` and `stop_polling` run on the main thread;
// `enqueue`, `quiesce` and `resume` on any thread. The destructor ends the poll, lets the reader
// finish its current job and joins both threads. A failed capture leaves the history as it was.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "base/json_record.h"
#include "base/main_queue.h"
#include "base/result.h"
#include "clipboard_history/board.h"
#include "clipboard_history/store.h"
#include "lease/update_lease.h"
#include "shell/events.h"
#include "storage/store.h"

namespace pellora::clipboard_history {

inline constexpr std::size_t kQueueJobs = 16;
// The writes waiting for the reader, and the copies waiting for the writer, each hold at most
// one snapshot's worth of bytes; the first one in an empty line is always let in.
inline constexpr std::size_t kMaxPendingBytes = formats::kMaxSnapshotBytes;
inline constexpr const char* kWritesFull = "等待写入剪贴板的内容超过 64 MiB，请稍后重试";
inline constexpr const char* kStoresFull = "剪贴板历史保存不及，本次复制未记录；已有历史已保留";
inline constexpr std::size_t kOwnWrites = 16;

// The payload of "clipboard-history-state".
struct Status {
  std::uint64_t recorded = 0;
  std::uint64_t skipped = 0;
  std::uint64_t cancelled = 0;
  std::optional<std::string> error;
  static constexpr auto json_fields() {
    return std::tuple{
        json::field("recorded", &Status::recorded), json::field("skipped", &Status::skipped),
        json::field("cancelled", &Status::cancelled), json::field("error", &Status::error)};
  }
};

struct Shared;

// Whether a write of a job may still go ahead: its session is open and no quiesce came since.
struct Guard {
  std::shared_ptr<std::atomic<bool>> cancel;
  std::uint64_t generation = 0;
  std::shared_ptr<Shared> shared;
  bool holds() const;
};

namespace job {

struct Capture {
  std::uint32_t change_count = 0;
  std::uint64_t generation = 0;
};

// A file copy: answers the change count of its write.
struct Publish {
  std::vector<formats::Format> formats;
  std::uint64_t generation = 0;
  std::promise<Result<std::uint32_t>> reply;
};

// What a use hands the paste target once its entry is on the clipboard: the guard, the change
// count of the write, and a test that holds while the guard does and nothing newer was copied.
struct Written {
  const Guard& guard;
  std::uint32_t change_count;
  std::function<bool()> still_current;
};

// A history entry pasted back: answers true when pasted, false when only placed.
struct Use {
  std::vector<formats::Format> formats;
  std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
  std::uint64_t generation = 0;
  // The paste target's work after the write (automatic paste or not); none answers false.
  std::function<Result<bool>(const Written&)> perform;
  std::promise<Result<bool>> reply;
};

}  // namespace job

using Job = std::variant<job::Capture, job::Publish, job::Use>;

// The bytes of the values a job writes to the clipboard; none for a capture.
std::size_t job_bytes(const Job& job);

// What the service needs from its neighbours; every call but `lease` comes on the main thread.
struct Neighbours {
  MainQueue* main = nullptr;
  shell::Events* events = nullptr;
  storage::Storage* store = nullptr;
  std::filesystem::path data_root;
  std::function<bool()> main_window_exists;
  // One reader permit of the update lease; fails while an update installs.
  std::function<Result<lease::Permit>()> lease;
  // The copied-link prompt, on the main thread once a copy was read and is still the current
  // one: whether it wants this change count, and its ticket; then the copied text.
  std::function<std::pair<bool, std::uint64_t>(std::uint32_t change_count)> link_interested;
  std::function<void(std::uint64_t token, std::string text)> link_feed;
  // The clipboard window: ends its session; waits for its running operations.
  std::function<void()> cancel_window;
  std::function<void()> finish_operations;
};

class Service {
 public:
  Service(Neighbours neighbours, native::Board& board);
  ~Service();

  // Starts the poll and the reader thread once; outside normal mode the caller doesn't call.
  [[nodiscard]] pellora::Status start();
  // Queues a capture of the current change count; the poll does so for every change it sees.
  void changed();
  [[nodiscard]] pellora::Status enqueue(Job job);
  // Ends the poll at its next tick (the island lifecycle's stop).
  void stop_polling();

  // Stops and drains for the exit or an update (a step of the save-and-exit gate); `resume` undoes
  // one. Quiesces nest.
  void quiesce();
  void resume();

  bool accepting() const;
  std::uint64_t generation() const;
  Status status() const;
  // Stores `message` as the error, publishes the state and shows a new message in the island.
  void report(const std::string& message);
  // Publishes the current state to every window.
  void publish_state();

  // The history database of this process; under the document store's lock only.
  store::HistoryCell& history() { return history_; }
  // Held around every write of the history: captures, marking used entries, limit changes.
  std::mutex& history_lock();
  native::Clipboard& clipboard() { return clipboard_; }

 private:
  void poll(std::uint64_t poll_generation, std::uint32_t last);
  void queue_capture(std::uint32_t change_count);
  void run_reader();
  void capture(const job::Capture& job);
  void publish(job::Publish& job);
  void use(job::Use& job);
  void store(const formats::Snapshot& snapshot, const derived::Derived& derived,
             std::uint64_t generation);
  // A copy read and prepared, waiting for the writer thread.
  struct PendingStore {
    formats::Snapshot snapshot;
    derived::Derived derived;
    std::uint64_t generation = 0;
  };
  // False, with nothing queued, when the waiting copies would pass kMaxPendingBytes.
  bool queue_store(PendingStore pending);
  void run_writer();
  std::string next_marker();
  bool own_write(std::uint32_t change_count, const std::string& marker) const;
  void remember_write(std::uint32_t change_count, std::string marker);
  void count_skipped();

  Neighbours n_;
  native::Clipboard clipboard_;
  std::shared_ptr<Shared> shared_;
  store::HistoryCell history_;

  std::mutex service_lock_;
  bool started_ = false;
  std::deque<Job> queue_;
  std::size_t queue_bytes_ = 0;  // of the queued jobs and the one running
  std::condition_variable queue_ready_;
  bool closing_ = false;
  std::thread reader_;

  // Stores run on the "clipboard-writer" thread, so that a slow commit never delays the read of
  // the next copy, whose owner may leave as soon as a newer copy is made.
  std::mutex stores_lock_;
  std::condition_variable stores_changed_;
  std::deque<PendingStore> stores_;
  std::size_t stores_bytes_ = 0;
  bool stores_closing_ = false;
  std::thread writer_;

  std::atomic<std::uint64_t> poll_generation_{0};
  std::mutex poll_lock_;
  std::condition_variable poll_wake_;
  std::thread poller_;

  // The reader thread's own: the marker's start time and counter, the ring of own writes.
  unsigned __int128 start_ns_ = 0;
  std::uint64_t counter_ = 0;
  std::deque<std::pair<std::uint32_t, std::string>> own_writes_;
};

}  // namespace pellora::clipboard_history
