// The lab windows that `open_lab_window` reaches, made by the window factory. Called on a pool
// thread; every window operation runs on the main thread.
#pragma once

#include "app/services.h"
#include "lab/sample.h"

namespace pellora::app {

class LabWindows final : public lab::LabWindows {
 public:
  explicit LabWindows(Services& services) : services_(services) {}
  Status open(std::string_view label, std::string_view section) override;

 private:
  Services& services_;
};

}  // namespace pellora::app
