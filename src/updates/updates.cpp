/*
 * Keeps the update state behind separate locks and serves the commands that read or change it. A
 * new switch takes one path: the window's label is checked, the operation lock tried, the file
 * written, the memory updated, and then the change published. Each failure returns before the next
 * step, so windows are not told of a switch that was not stored. Beside this runs the save record,
 * which is opened with the labels to ask, shrinks with each accepted answer and is read as a
 * state.
 */
#include "updates/updates.h"

#include "platform/preferences.h"

namespace pellora::updates {
namespace {

constexpr const char* kSaveFailed = "无法保存更新设置";
constexpr const char* kBusy = "更新操作正在进行，请稍候。";

constexpr const char* kPreferencesFile = "updates.json";

}  // namespace

// `path_` is declared before `preferences_` in the class and is therefore built first; the read
// depends on that order.
Updates::Updates(const std::filesystem::path& data_root)
    : path_(data_root / kPreferencesFile),
      preferences_(platform::preferences::read(path_, Preferences{})) {
  status_.automatic = preferences_ ? preferences_->automatic : false;
  status_.configuration_error = !preferences_;
}

Status Updates::status() const {
  std::lock_guard lock(status_mutex_);
  return status_;
}

Status Updates::publish(const Change& change, const StatusSink& sink) {
  std::lock_guard lock(status_mutex_);
  apply(status_, change);
  if (sink)
    sink(status_);
  return status_;
}

std::optional<Preferences> Updates::preferences() const {
  std::lock_guard lock(preferences_mutex_);
  return preferences_;
}

// The file is written before the mutex is taken, so readers of the preferences do not wait for the
// disk, and a failed write leaves the memory untouched.
pellora::Status Updates::persist(std::uint64_t last_check, bool automatic) {
  Preferences next{automatic, last_check};
  if (!platform::preferences::write_in(path_.parent_path(), kPreferencesFile, next))
    return fail(kSaveFailed);
  std::lock_guard lock(preferences_mutex_);
  preferences_ = next;
  return {};
}

pellora::Status Updates::set_automatic(bool enabled) {
  std::uint64_t last_check = 0;
  {
    std::lock_guard lock(preferences_mutex_);
    if (preferences_)
      last_check = preferences_->last_check;
  }
  return persist(last_check, enabled);
}

std::optional<Operation> Updates::try_operation() {
  // The exchange answers the previous value: true means another operation holds the lock, and
  // storing true again changes nothing. Acquire pairs with the release in Operation's destructor,
  // so this holder sees the previous one's writes.
  if (operation_busy_.exchange(true, std::memory_order_acq_rel))
    return std::nullopt;
  return std::optional<Operation>(std::in_place, operation_busy_);
}

void Updates::open_record(std::set<std::string, std::less<>> labels, std::uint64_t id) {
  std::lock_guard lock(record_mutex_);
  record_ = Pending{std::move(labels), id, false};
}

void Updates::end_record() {
  std::lock_guard lock(record_mutex_);
  record_.reset();
}

RecordState Updates::record_state() const {
  std::lock_guard lock(record_mutex_);
  if (!record_)
    return RecordState::ended;
  // Tested before the awaited set: with two windows asked and one answering false, the state is
  // failed at once, without waiting for the second.
  if (record_->failed)
    return RecordState::failed;
  return record_->awaited.empty() ? RecordState::answered : RecordState::waiting;
}

pellora::Status Updates::saved(std::uint64_t id, std::string_view label, bool saved) {
  std::lock_guard lock(record_mutex_);
  if (!record_ || record_->id != id)
    return fail("保存请求已结束");
  auto at = record_->awaited.find(label);
  if (at == record_->awaited.end())
    return fail("无效保存回执");
  // Erased whether or not the save worked, so a second answer from the same window finds no label
  // and is refused.
  record_->awaited.erase(at);
  if (!saved)
    record_->failed = true;
  return {};
}

Result<lease::Permit> lease(Updates& updates) {
  return updates.update_lease()->read();
}

Result<Status> update_status(const Updates& updates, std::string_view label) {
  if (label != "settings" && label != "main")
    return fail("此窗口不能操作更新");
  return updates.status();
}

Result<Status> update_automatic(Updates& updates, std::string_view label, bool enabled,
                                const StatusSink& sink) {
  if (label != "settings")
    return fail("请在关于与更新中操作");
  // Kept in a local until the return, so the lock covers both the write and the publication.
  auto operation = updates.try_operation();
  if (!operation)
    return fail(kBusy);
  if (!updates.set_automatic(enabled))
    return fail(kSaveFailed);
  return updates.publish(change::Automatic{enabled}, sink);
}

}  // namespace pellora::updates
