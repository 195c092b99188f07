/*
 * A mutex guards two flags, held and closed, and `take` sleeps on a condition variable until one
 * of them lets it go on.
 */
#include "image/import_slot.h"

namespace pellora::image {

// A moved-from permit holds null, so the slot is given back once. The slot must outlive its
// permits.
ImportSlot::Permit::~Permit() {
  if (slot_)
    slot_->give_back();
}

std::optional<ImportSlot::Permit> ImportSlot::try_take() {
  std::lock_guard lock(mutex_);
  if (held_ || closed_)
    return std::nullopt;
  held_ = true;
  return Permit(this);
}

std::optional<ImportSlot::Permit> ImportSlot::take() {
  std::unique_lock lock(mutex_);
  freed_.wait(lock, [this] { return !held_ || closed_; });
  if (closed_)
    return std::nullopt;
  held_ = true;
  return Permit(this);
}

void ImportSlot::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  freed_.notify_all();
}

void ImportSlot::give_back() {
  {
    std::lock_guard lock(mutex_);
    held_ = false;
  }
  freed_.notify_one();
}

}  // namespace pellora::image
