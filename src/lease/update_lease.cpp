#include "lease/update_lease.h"

namespace pellora::lease {

Permit& Permit::operator=(Permit&& other) noexcept {
  if (this != &other) {
    give_back();
    lease_ = std::move(other.lease_);
    count_ = other.count_;
  }
  return *this;
}

Permit::~Permit() {
  give_back();
}

void Permit::give_back() {
  if (lease_)
    lease_->permits_.release(count_);
  lease_.reset();
}

Result<Permit> UpdateLease::read() {
  permits_.acquire(1);
  Permit permit(shared_from_this(), 1);
  if (installing())
    return fail(kInstallingText);  // the permit goes back here
  return permit;
}

std::optional<Permit> UpdateLease::write_until(std::chrono::steady_clock::time_point deadline) {
  if (!permits_.acquire_until(kReaderPermits, deadline))
    return std::nullopt;
  return Permit(shared_from_this(), kReaderPermits);
}

}  // namespace pellora::lease
