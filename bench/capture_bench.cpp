// The clipboard capture at rest: the processor time that its poll, its reader thread and the X
// clipboard's watcher take over three idle seconds, against 0.5% of one core over the same time.
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "clipboard_history/capture.h"
#include "native/pasteboard.h"
#include "table.h"

namespace pellora::bench {
namespace {

using namespace std::chrono_literals;

constexpr auto kIdle = 3s;
constexpr double kBudget = 0.005;  // of one core

double process_cpu_ms() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The X clipboard under the capture's interface; nothing is copied while we measure.
// Without a display, a clipboard that never changes stands in for it.
class SelectionBoard : public clipboard_history::native::Board {
 public:
  explicit SelectionBoard(native::Pasteboard* pasteboard) : pasteboard_(pasteboard) {}
  std::uint32_t sequence() override { return pasteboard_ ? pasteboard_->sequence() : 0; }
  Result<std::vector<clipboard_history::formats::Format>> read(std::uint32_t, bool) override {
    return std::vector<clipboard_history::formats::Format>();
  }
  Result<std::uint32_t> write(std::vector<clipboard_history::formats::Format>) override {
    return fail("unused");
  }

 private:
  native::Pasteboard* pasteboard_;
};

class MainThread : public MainQueue {
 public:
  void post(std::function<void()>) override {}
  bool on_main_thread() const override { return false; }
};

class NoEvents : public shell::Events {
 public:
  void emit(std::string_view, std::string) override {}
  void emit_to(std::string_view, std::string_view, std::string) override {}
};

std::vector<Row> idle_rows() {
  auto pasteboard = native::Pasteboard::open();
  SelectionBoard board(pasteboard ? pasteboard->get() : nullptr);
  MainThread main;
  NoEvents events;
  clipboard_history::Neighbours n;
  n.main = &main;
  n.events = &events;
  clipboard_history::Service service(std::move(n), board);
  if (!service.start())
    return {};
  const double before = process_cpu_ms();
  std::this_thread::sleep_for(kIdle);
  const double used = process_cpu_ms() - before;
  const double budget = std::chrono::duration<double, std::milli>(kIdle).count() * kBudget;
  return {{pasteboard ? "clipboard poll on X, idle 3 s (cpu)" : "clipboard poll, idle 3 s (cpu)",
           used, "0.5% of one core for 3 s", budget, 1}};
}

const bool registered = add_suite("capture", idle_rows);

}  // namespace
}  // namespace pellora::bench
