// The "clipboard-reader" thread: one job at a time, in queue order; the captures it has read go
// on to the "clipboard-writer" thread, in the same order. Staleness is decided by the generation
// at each step, so a quiesce stops everything not yet committed.
#include <pthread.h>

#include <algorithm>

#include "base/clock.h"
#include "clipboard_history/capture.h"
#include "clipboard_history/capture_shared.h"

namespace pellora::clipboard_history {

namespace {

constexpr const char* kCancelled = "剪贴板操作已取消";

unsigned __int128 epoch_ns() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
  return ns < 0 ? 0 : static_cast<unsigned __int128>(ns);
}

// The memory a copy holds until it is stored: its values and what was derived from them.
std::size_t held_bytes(const formats::Snapshot& snapshot, const derived::Derived& derived) {
  std::size_t total = derived.text.size() + (derived.thumbnail ? derived.thumbnail->size() : 0);
  for (const auto& format : snapshot.formats)
    total += format.name.size() + format.bytes.size();
  for (const auto& file : derived.files)
    total += file.size();
  return total;
}

}  // namespace

void Service::run_reader() {
  pthread_setname_np(pthread_self(), "clipboard-reader");
  start_ns_ = epoch_ns();
  for (;;) {
    Job job;
    {
      std::unique_lock guard(service_lock_);
      queue_ready_.wait(guard, [&] { return closing_ || !queue_.empty(); });
      if (queue_.empty())
        return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    const std::size_t bytes = job_bytes(job);
    if (auto* capture_job = std::get_if<job::Capture>(&job))
      capture(*capture_job);
    else if (auto* publish_job = std::get_if<job::Publish>(&job))
      publish(*publish_job);
    else
      use(std::get<job::Use>(job));
    {
      std::lock_guard guard(service_lock_);
      queue_bytes_ -= bytes;
    }
    shared_->pending.fetch_sub(1);
  }
}

std::string Service::next_marker() {
  return native::make_marker(start_ns_, ++counter_);
}

bool Service::own_write(std::uint32_t change_count, const std::string& marker) const {
  for (const auto& [count, written] : own_writes_)
    if (count == change_count && written == marker)
      return true;
  return false;
}

void Service::remember_write(std::uint32_t change_count, std::string marker) {
  own_writes_.emplace_back(change_count, std::move(marker));
  if (own_writes_.size() > kOwnWrites)
    own_writes_.pop_front();
}

void Service::capture(const job::Capture& job) {
  if (job.generation != generation())
    return;
  auto read = clipboard_.snapshot(job.change_count, false);
  Result<std::string> text = std::string();
  if (read && *read)
    text = (*read)->snapshot.text();
  if (job.generation != generation())
    return;
  const bool own = read && *read && own_write(job.change_count, (*read)->marker);
  if (n_.link_interested && n_.link_feed) {
    std::string copied = read && *read && !own && text ? *text : std::string();
    n_.main->post([this, shared = shared_, job, copied = std::move(copied)]() mutable {
      if (shared->generation.load() != job.generation || clipboard_.sequence() != job.change_count)
        return;
      auto [wanted, ticket] = n_.link_interested(job.change_count);
      if (wanted)
        n_.link_feed(ticket, std::move(copied));
    });
  }
  if (!read || !text) {
    // A copy that vanished under the read has its own job for the newer copy.
    if (clipboard_.sequence() == job.change_count)
      report("本次剪贴板读取失败；已有历史已保留");
    else
      count_skipped();
    return;
  }
  if (!*read || own) {
    count_skipped();
    return;
  }
  auto derived = derived::prepare((*read)->snapshot);
  if (!derived) {
    report("本次剪贴板格式无效或超限；未保存不完整记录");
    return;
  }
  if (!queue_store({std::move((*read)->snapshot), std::move(*derived), job.generation}))
    report(kStoresFull);
}

bool Service::queue_store(PendingStore pending) {
  const std::size_t bytes = held_bytes(pending.snapshot, pending.derived);
  std::unique_lock guard(stores_lock_);
  // A full line of stores holds the reader back; large copies are refused rather than waited
  // for, since the reader must be free for the next copy, whose owner may leave soon.
  stores_changed_.wait(guard, [&] { return stores_.size() < kQueueJobs; });
  // The copy being stored counts until it is stored.
  if (stores_bytes_ != 0 && bytes > kMaxPendingBytes - std::min(stores_bytes_, kMaxPendingBytes))
    return false;
  // Counted until stored, so that a quiesce waits for it or counts it as cancelled.
  shared_->pending.fetch_add(1);
  stores_bytes_ += bytes;
  stores_.push_back(std::move(pending));
  stores_changed_.notify_all();
  return true;
}

void Service::run_writer() {
  pthread_setname_np(pthread_self(), "clipboard-writer");
  for (;;) {
    std::optional<PendingStore> next;
    {
      std::unique_lock guard(stores_lock_);
      stores_changed_.wait(guard, [&] { return stores_closing_ || !stores_.empty(); });
      if (stores_.empty())
        return;
      next.emplace(std::move(stores_.front()));
      stores_.pop_front();
    }
    stores_changed_.notify_all();
    store(next->snapshot, next->derived, next->generation);
    {
      std::lock_guard guard(stores_lock_);
      stores_bytes_ -= held_bytes(next->snapshot, next->derived);
    }
    shared_->pending.fetch_sub(1);
  }
}

void Service::store(const formats::Snapshot& snapshot, const derived::Derived& derived,
                    std::uint64_t job_generation) {
  std::lock_guard hold(shared_->history_lock);
  if (job_generation != generation())
    return;
  auto permit = n_.lease();
  pellora::Status stored = permit ? pellora::Status() : pellora::Status(fail(permit.error()));
  if (stored)
    stored = storage::run(*n_.store, std::move(*permit),
                          [&](storage::Repository& repo) -> pellora::Status {
                            auto history = history_.get(repo.root);
                            if (!history)
                              return fail(history.error());
                            return (*history)->record(snapshot, derived, now_ms());
                          });
  if (!stored) {
    report("剪贴板历史未保存；已有历史和便笺已保留");
    return;
  }
  {
    std::lock_guard guard(shared_->status_lock);
    ++shared_->status.recorded;
    shared_->status.error.reset();
  }
  publish_state();
}

void Service::publish(job::Publish& job) {
  if (job.generation != generation()) {
    job.reply.set_value(fail(kCancelled));
    return;
  }
  std::string marker = next_marker();
  auto change = clipboard_.publish(job.formats, marker);
  if (change)
    remember_write(*change, std::move(marker));
  job.reply.set_value(std::move(change));
}

void Service::use(job::Use& job) {
  Guard guard{job.cancel, job.generation, shared_};
  if (!guard.holds()) {
    job.reply.set_value(fail(kCancelled));
    return;
  }
  if (auto files = derived::validate_files(formats::Snapshot{job.formats}); !files) {
    job.reply.set_value(fail(files.error()));
    return;
  }
  std::string marker = next_marker();
  if (!guard.holds()) {
    job.reply.set_value(fail(kCancelled));
    return;
  }
  auto change = clipboard_.publish_checked(job.formats, marker, [&] { return guard.holds(); });
  if (!change) {
    job.reply.set_value(fail(change.error()));
    return;
  }
  remember_write(*change, std::move(marker));
  const std::uint32_t written = *change;
  job::Written done{guard, written, [this, &guard, written] {
                      return guard.holds() && clipboard_.sequence() == written;
                    }};
  job.reply.set_value(job.perform ? job.perform(done) : Result<bool>(false));
}

}  // namespace pellora::clipboard_history
