// The lab windows that `open_lab_window` reaches, made by the window factory.
#pragma once

#include "app/services.h"
#include "lab/sample.h"

namespace pellora::app {

class LabWindows : public lab::LabWindows {
 public:
  explicit LabWindows(Services& services) : services_(services) {}
  // From a pool thread: focuses the window when it exists, else creates it, on the main thread.
  Status open(std::string_view label, std::string_view section) override;

 private:
  Services& services_;
};

}  // namespace pellora::app
