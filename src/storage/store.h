// The document store: one per process, registered as a service. It holds either the open
// repository or the sentence that explains why opening failed, behind one mutex; every data
// command reaches the database through `run`, on a pool thread, one operation at a time.
//
// Lock order: the update-lease permit first, then the store's mutex; the permit is given back
// only after the mutex is released. An exception that escapes an operation poisons the store:
// from then on every operation answers "保存服务不可用".
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "base/result.h"
#include "storage/page.h"
#include "storage/repository.h"

namespace pellora::storage {

class Storage {
 public:
  // Opens the store under `root`; never fails: a failure becomes the store's open error.
  // `sweep` turns on the file sweep of the start-up retention pass.
  static std::unique_ptr<Storage> open(const std::filesystem::path& root, bool sweep);
  // A store that answers every operation with `error` (lab runs).
  static std::unique_ptr<Storage> failed(std::string error);

  // The preferences read at start-up, or the defaults; never updated afterwards.
  const Settings& settings() const { return snapshot_; }
  // Holding a repository and not poisoned.
  bool ready();
  // The open error, if any.
  std::optional<std::string> open_error();

  // The blocking half of the runner: locks, runs `op` on the repository and records a failure
  // in "logs/storage-error.txt".
  template <class T>
  Result<T> locked(const std::function<Result<T>(Repository&)>& op) {
    std::lock_guard guard(mutex_);
    PL_TRY(usable());
    try {
      auto result = op(*repository_);
      if (!result)
        record_failure();
      return result;
    } catch (const std::exception& e) {
      poisoned_ = true;
      return fail(e.what());
    } catch (...) {
      poisoned_ = true;
      return fail("unexpected failure");
    }
  }

  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;
  Storage() = default;

 private:
  Status usable() const;
  void record_failure() const;

  Settings snapshot_;
  std::mutex mutex_;
  std::optional<Repository> repository_;
  std::string error_;
  bool poisoned_ = false;
};

// The runner of every data command. `permit` is one update-lease permit, held until the store's
// mutex is released.
template <class Permit, class Op>
auto run(Storage& store, Permit permit, Op&& op) {
  using T = typename std::invoke_result_t<Op, Repository&>::value_type;
  Result<T> result = store.locked<T>(std::function<Result<T>(Repository&)>(op));
  (void)permit;
  return result;
}

}  // namespace pellora::storage
