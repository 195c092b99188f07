// The capture service's poll, change check, queue and reports.
#include "clipboard_history/capture.h"

#include <algorithm>

#include "clipboard_history/capture_shared.h"

namespace pellora::clipboard_history {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(150);

}  // namespace

bool Guard::holds() const {
  return !(cancel && cancel->load()) && generation == shared->generation.load();
}

Service::Service(Neighbours neighbours, native::Board& board)
    : n_(std::move(neighbours)), clipboard_(board), shared_(std::make_shared<Shared>()) {}

Service::~Service() {
  stop_polling();
  if (poller_.joinable())
    poller_.join();
  {
    std::lock_guard guard(service_lock_);
    closing_ = true;
  }
  queue_ready_.notify_all();
  if (reader_.joinable())
    reader_.join();
  // The reader has queued its last store; the writer finishes them all.
  {
    std::lock_guard guard(stores_lock_);
    stores_closing_ = true;
  }
  stores_changed_.notify_all();
  if (writer_.joinable())
    writer_.join();
}

pellora::Status Service::start() {
  std::lock_guard guard(service_lock_);
  if (started_)
    return {};
  // A later start replaces a poll that outlived a failed one.
  const std::uint64_t mine = poll_generation_.fetch_add(1) + 1;
  poll_wake_.notify_all();
  if (poller_.joinable())
    poller_.join();
  const std::uint32_t last = clipboard_.sequence();
  poller_ = std::thread([this, mine, last] { poll(mine, last); });
  try {
    if (!writer_.joinable())
      writer_ = std::thread([this] { run_writer(); });
    reader_ = std::thread([this] { run_reader(); });
  } catch (const std::system_error&) {
    return fail("无法启动剪贴板读取线程");
  }
  started_ = true;
  return {};
}

void Service::stop_polling() {
  poll_generation_.fetch_add(1);
  poll_wake_.notify_all();
}

// One change-count read every tick; the clipboard is read only when the count moved. The
// capture is queued from here, not through the main thread: the owner of a copy may leave as
// soon as the next copy is made, so its read must not wait for a busy main loop.
void Service::poll(std::uint64_t mine, std::uint32_t last) {
  std::unique_lock guard(poll_lock_);
  for (;;) {
    poll_wake_.wait_for(guard, kPollInterval, [&] { return poll_generation_.load() != mine; });
    if (poll_generation_.load() != mine)
      return;
    const std::uint32_t now = clipboard_.sequence();
    if (now == last)
      continue;
    last = now;
    if (shared_->accepting.load())
      queue_capture(now);
  }
}

void Service::changed() {
  queue_capture(clipboard_.sequence());
}

void Service::queue_capture(std::uint32_t change_count) {
  job::Capture job{.change_count = change_count, .generation = shared_->generation.load()};
  if (!enqueue(job).has_value() && shared_->accepting.load())
    report("剪贴板采集繁忙，部分复制未记录");
}

std::size_t job_bytes(const Job& job) {
  const std::vector<formats::Format>* values = nullptr;
  if (const auto* publish = std::get_if<job::Publish>(&job))
    values = &publish->formats;
  else if (const auto* use = std::get_if<job::Use>(&job))
    values = &use->formats;
  std::size_t total = 0;
  for (std::size_t i = 0; values && i < values->size(); ++i)
    total += (*values)[i].name.size() + (*values)[i].bytes.size();
  return total;
}

pellora::Status Service::enqueue(Job job) {
  {
    std::lock_guard guard(service_lock_);
    if (!shared_->accepting.load())
      return fail("剪贴板采集正在结束");
    if (!started_)
      return fail("剪贴板服务未启动");
    const std::size_t bytes = job_bytes(job);
    if (queue_bytes_ != 0 && bytes > kMaxPendingBytes - std::min(queue_bytes_, kMaxPendingBytes))
      return fail(kWritesFull);
    if (queue_.size() < kQueueJobs) {
      shared_->pending.fetch_add(1);
      queue_bytes_ += bytes;
      queue_.push_back(std::move(job));
      queue_ready_.notify_one();
      return {};
    }
  }
  count_skipped();
  return fail("剪贴板采集队列已满");
}

bool Service::accepting() const {
  return shared_->accepting.load();
}
std::uint64_t Service::generation() const {
  return shared_->generation.load();
}
std::mutex& Service::history_lock() {
  return shared_->history_lock;
}

Status Service::status() const {
  std::lock_guard guard(shared_->status_lock);
  return shared_->status;
}

void Service::count_skipped() {
  std::lock_guard guard(shared_->status_lock);
  ++shared_->status.skipped;
}

void Service::publish_state() {
  n_.events->emit("clipboard-history-state", json::to_text(status()));
}

void Service::report(const std::string& message) {
  bool fresh = false;
  std::string state;
  {
    std::lock_guard guard(shared_->status_lock);
    fresh = shared_->status.error != message;
    shared_->status.error = message;
    state = json::to_text(shared_->status);
  }
  n_.events->emit("clipboard-history-state", std::move(state));
  // Whether the island's window exists is a question for the main thread.
  if (fresh && n_.main_window_exists)
    n_.main->post([this, text = json::to_text(message)]() mutable {
      if (n_.main_window_exists())
        n_.events->emit("island-error", std::move(text));
    });
}

}  // namespace pellora::clipboard_history
