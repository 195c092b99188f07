// A system entry over recorded neighbours: a main queue that is always the main thread, the
// events it sends, and key grabs of which some are held by "another program".
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"
#include "system_entry/service.h"

namespace pellora::system_entry::testing {

namespace sc = platform::shortcuts;

// One emitted event. A broadcast carries "*" as its label, and the payload is JSON text, so a
// string keeps its quotes. The defaulted comparison lets tests compare whole lists.
struct Sent {
  std::string label;
  std::string name;
  std::string payload;
  bool operator==(const Sent&) const = default;
};

class Recorder final : public MainQueue, public shell::Events {
 public:
  // Runs the job before returning, so a test can check the effect on the next line without
  // waiting.
  void post(std::function<void()> job) override { job(); }
  bool on_main_thread() const override { return true; }
  void emit(std::string_view name, std::string payload) override {
    sent.push_back({"*", std::string(name), std::move(payload)});
  }
  void emit_to(std::string_view label, std::string_view name, std::string payload) override {
    sent.push_back({std::string(label), std::string(name), std::move(payload)});
  }
  std::vector<Sent> sent;
};

class FakeGrabs final : public sc::Grabs {
 public:
  // The service owns this object through a unique_ptr. Writing its address to the fixture lets
  // tests reach it, but only while the service keeps it alive.
  explicit FakeGrabs(FakeGrabs** self) { *self = this; }
  pellora::Status probe(const sc::HotKey& key) override {
    ++probes;
    if (others.contains(sc::text_form(key)))
      return fail(sc::kTaken);
    return {};
  }
  // Numbers start at 1 and are not reused. A key in `others` is refused before anything is stored
  // or counted. The same key may be grabbed twice under two numbers, and live() then shows it
  // once.
  Result<std::uint32_t> grab(const sc::HotKey& key, std::function<void()> on_press) override {
    if (others.contains(sc::text_form(key)))
      return fail(sc::kTaken);
    held_[next_] = {sc::text_form(key), std::move(on_press)};
    ++grabs;
    return next_++;
  }
  // A refused release leaves the grab in place, so held() still answers true and press() still
  // reaches it.
  pellora::Status release(std::uint32_t grab) override {
    if (refuse_release)
      return fail("BadValue");
    held_.erase(grab);
    return {};
  }
  bool held(std::uint32_t grab) const override { return held_.contains(grab); }

  std::set<std::string> live() const {
    std::set<std::string> out;
    for (const auto& [id, entry] : held_)
      out.insert(entry.first);
    return out;
  }
  void press(const std::string& text) {
    for (auto& [id, entry] : held_) {
      if (entry.first == text) {
        // The handler is copied because it may release its own grab, which would destroy the
        // stored function while it runs. Returning right after the call also avoids continuing
        // over a map the handler may have changed.
        auto handler = entry.second;
        handler();
        return;
      }
    }
    ADD_FAILURE() << "no grab for " << text;
  }

  std::set<std::string> others;  // held by another program
  bool refuse_release = false;
  int probes = 0;
  int grabs = 0;

 private:
  std::map<std::uint32_t, std::pair<std::string, std::function<void()>>> held_;
  std::uint32_t next_ = 1;
};

class ServiceTest : public ::testing::Test {
 protected:
  ServiceTest() : updates(dir.path()) {}

  // The service as start-up leaves it, connected; `setup` may adjust the neighbours.
  Service& make(std::set<std::string> taken = {},
                const std::function<void(Neighbours&)>& setup = {}) {
    service = std::make_unique<Service>(Config{.data_root = dir.path(),
                                               .normal = true,
                                               .production = false,
                                               .autostarted = false,
                                               .updates = &updates});
    Neighbours n;
    n.main = &recorder;
    n.events = &recorder;
    // These read the fixture's members at each call, so a test can change windows or focus after
    // make().
    n.window_exists = [this](std::string_view label) { return windows.contains(label); };
    n.window_focused = [this](std::string_view label) { return focused == label; };
    n.exit = [this](int code) { exit_code = code; };
    // `taken` is captured by value because it is a parameter of make() and may be gone when the
    // service asks for the grabs. The local variable hides the member of the same name, hence
    // this->grabs.
    n.make_grabs = [this, taken] {
      auto grabs = std::make_unique<FakeGrabs>(&this->grabs);
      grabs->others = taken;
      return grabs;
    };
    n.make_tray = [this](TrayHandler handler) -> Result<std::unique_ptr<Tray>> {
      tray_handler = std::move(handler);
      // Writes labels through a reference into toggle_label, so tests can read the latest one
      // without access to the tray.
      struct Label final : Tray {
        explicit Label(std::string& t) : text(t) {}
        void set_toggle_label(const std::string& t) override { text = t; }
        std::string& text;
      };
      return std::unique_ptr<Tray>(new Label(toggle_label));
    };
    n.watch_termination = [this](std::function<void()> on_request) -> pellora::Status {
      // Accepts one registration. `terminate` belongs to the fixture, not the service, so a second
      // make() in the same test is refused here unless it is cleared first.
      if (terminate)
        return fail("Duplicate termination guard");
      terminate = std::move(on_request);
      return {};
    };
    n.cancel_link_prompt = [this] { ++prompt_cancels; };
    n.wake_island = [this] { ++wakes; };
    // Runs after the defaults are set and before they are handed over, so a test can replace a
    // neighbour but cannot reach it through `n` later.
    if (setup)
      setup(n);
    service->connect(std::move(n));
    return *service;
  }

  // Leaves out broadcasts and events for other windows, in the order of sending otherwise.
  std::vector<Sent> sent_to_main() const {
    std::vector<Sent> out;
    for (const auto& s : recorder.sent) {
      if (s.label == "main")
        out.push_back(s);
    }
    return out;
  }

  // Order matters: updates is built from dir, and both, like recorder, are declared before the
  // service and so outlive it.
  pellora::testing::TempDir dir;
  updates::Updates updates;
  Recorder recorder;
  // std::less<> allows lookup by string_view without building a string.
  std::set<std::string, std::less<>> windows{"main"};
  std::string focused;
  std::unique_ptr<Service> service;
  // Null until the service calls make_grabs.
  FakeGrabs* grabs = nullptr;
  TrayHandler tray_handler;
  std::string toggle_label;
  std::function<void()> terminate;  // a termination request of the desktop
  // -1 means that exit was not called.
  int exit_code = -1;
  int prompt_cancels = 0;
  int wakes = 0;
};

inline const shell::Caller kMain{"main"};
inline const shell::Caller kSettings{"settings"};

}  // namespace pellora::system_entry::testing
