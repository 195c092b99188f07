// Host events to pages. The desktop layer implements it; features receive it from app/.
// Callable from any thread: delivery happens on the main thread, in the order of the calls.
// A page that is not listening simply misses the event.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "base/result.h"

namespace pellora::shell {

class Events {
 public:
  virtual ~Events() = default;
  // `payload` is JSON text ("null" for an event without payload).
  virtual void emit(std::string_view name, std::string payload) = 0;
  virtual void emit_to(std::string_view label, std::string_view name, std::string payload) = 0;
  // Main thread only: hands the event to the window's page at once, and fails with the
  // desktop's text when there is no window `label` or its page's process has ended and no page
  // is loaded yet. A live page that is not listening still misses it.
  virtual Status emit_now(std::string_view label, std::string_view name, std::string payload) {
    emit_to(label, name, std::move(payload));
    return {};
  }
};

}  // namespace pellora::shell
