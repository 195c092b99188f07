#include "app/clipboard_wiring.h"

#include <iostream>

#include "app/appearance_wiring.h"
#include "clipboard_history/commands.h"
#include "clipboard_history/window.h"
#include "native/pasteboard.h"

namespace pellora::app {

namespace {

// The X selection under the capture's interface: the same values, other types.
class SelectionBoard : public clipboard_history::native::Board {
 public:
  explicit SelectionBoard(std::unique_ptr<native::Pasteboard> pasteboard)
      : pasteboard_(std::move(pasteboard)) {}

  std::uint32_t sequence() override { return pasteboard_->sequence(); }

  Result<std::vector<clipboard_history::formats::Format>> read(std::uint32_t expected,
                                                               bool files_only) override {
    auto offers = pasteboard_->read(expected, files_only);
    if (!offers)
      return fail(offers.error());
    std::vector<clipboard_history::formats::Format> out;
    for (auto& offer : *offers)
      out.push_back({std::move(offer.name), std::move(offer.bytes)});
    return out;
  }

  Result<std::uint32_t> write(std::vector<clipboard_history::formats::Format> formats) override {
    std::vector<native::Offer> offers;
    for (auto& format : formats)
      offers.push_back({std::move(format.name), std::move(format.bytes)});
    return pasteboard_->write(std::move(offers));
  }

 private:
  std::unique_ptr<native::Pasteboard> pasteboard_;
};

// A run without the desktop's selection (lab mode, or one that could not be reached): nothing
// is read or written, and the capture never starts.
class AbsentBoard : public clipboard_history::native::Board {
 public:
  explicit AbsentBoard(std::string reason) : reason_(std::move(reason)) {}
  std::uint32_t sequence() override { return 0; }
  Result<std::vector<clipboard_history::formats::Format>> read(std::uint32_t, bool) override {
    return fail(reason_);
  }
  Result<std::uint32_t> write(std::vector<clipboard_history::formats::Format>) override {
    return fail(reason_);
  }

 private:
  std::string reason_;
};

}  // namespace

// The capture service exists in every run, so that its commands answer; only a run with the
// desktop's selection starts it.
void build_clipboard_capture(Services& services) {
  if (services.normal) {
    auto pasteboard = native::Pasteboard::open();
    if (pasteboard) {
      services.clipboard_board = std::make_unique<SelectionBoard>(std::move(*pasteboard));
    } else {
      std::cerr << "clipboard: " << pasteboard.error() << '\n';
      services.absent_board = std::make_unique<AbsentBoard>(pasteboard.error());
    }
  } else {
    services.absent_board =
        std::make_unique<AbsentBoard>(clipboard_history::window::kNotStartedText);
  }
  clipboard_history::native::Board& board =
      services.clipboard_board ? *services.clipboard_board : *services.absent_board;
  auto lease = [&services] { return updates::lease(services.updates); };
  clipboard_history::Neighbours n;
  n.main = services.desktop.get();
  n.events = services.desktop.get();
  n.store = services.store.get();
  n.data_root = services.host.data_root;
  n.main_window_exists = [&services] { return services.desktop->has_window("main"); };
  n.lease = lease;
  if (services.link_prompt) {
    link_prompt::Prompt& prompt = *services.link_prompt;
    n.link_interested = [&prompt](std::uint32_t change) { return prompt.interested(change); };
    n.link_feed = [&prompt](std::uint64_t token, std::string text) { prompt.feed(token, text); };
  }
  // The window is built after capture; a quiesce ends its session and waits for its uses.
  n.cancel_window = [&services] {
    if (services.clipboard_window)
      services.clipboard_window->cancel();
  };
  n.finish_operations = [&services] {
    if (services.clipboard_window)
      services.clipboard_window->finish_operations();
  };
  services.capture = std::make_unique<clipboard_history::Service>(std::move(n), board);
  clipboard_history::register_commands(
      services.commands,
      {.service = services.capture.get(), .store = services.store.get(), .lease = lease});
}

void build_link_prompt(Services& services) {
  link_prompt::Neighbours n;
  n.main = services.desktop.get();
  n.events = services.desktop.get();
  n.data_root = services.host.data_root;
  n.normal = services.normal;
  n.sequence = [&services]() -> std::uint32_t {
    return services.clipboard_board ? services.clipboard_board->sequence() : 0;
  };
  n.link_card = [&services](bool show) -> Result<bool> {
    if (!services.motion)
      return fail("Motion not initialized");
    return services.motion->link_card(show);
  };
  n.main_visible = [&services] { return services.desktop->visible("main"); };
  services.link_prompt = std::make_unique<link_prompt::Prompt>(std::move(n));
  link_prompt::register_commands(services.commands, *services.link_prompt);
}

island::motion::Hooks link_prompt_hooks(Services& services) {
  island::motion::Hooks hooks;
  hooks.cancel_link_prompt = [&services] { services.cancel_link_prompt(); };
  hooks.link_edge = [&services](std::optional<island::geometry::Edge> edge) {
    if (services.link_prompt)
      services.link_prompt->rebaseline(edge);
  };
  // Collapsing the island takes the image preview with it; focus stays where it goes.
  hooks.close_preview = [&services] {
    if (services.preview)
      services.preview->request_close(false);
  };
  hooks.backdrop_changed = [&services](island::motion::Material, bool light) {
    follow_island_backdrop(services, light);
  };
  return hooks;
}

void start_clipboard_capture(Services& services) {
  if (services.link_prompt)
    services.link_prompt->start();
  if (!services.clipboard_board)
    return;
  if (auto started = services.capture->start(); !started)
    services.capture->report(started.error());
}

void stop_clipboard_capture(Services& services) {
  if (services.capture)
    services.capture->stop_polling();
  if (services.link_prompt)
    services.link_prompt->teardown();
}

}  // namespace pellora::app
