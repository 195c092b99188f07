// The prompt's main-thread steps: start and stop, the clipboard's changes and copied text, the
// island's edge, publishing with its card, expiry and retry timers.
#include "link_prompt/prompt.h"

#include <iostream>

#include "platform/preferences.h"

namespace pellora::link_prompt {

namespace {

constexpr auto kRetry = std::chrono::milliseconds(16);

}  // namespace

Prompt::Prompt(Neighbours neighbours) : n_(std::move(neighbours)) {
  timer_thread_ = std::thread([this] { run_timers(); });
}

Prompt::~Prompt() {
  {
    std::lock_guard guard(timer_lock_);
    stopping_ = true;
  }
  timer_wake_.notify_all();
  timer_thread_.join();
}

void Prompt::after(std::chrono::milliseconds delay, std::function<void()> step) {
  {
    std::lock_guard guard(timer_lock_);
    timers_.emplace(std::chrono::steady_clock::now() + delay, std::move(step));
  }
  timer_wake_.notify_all();
}

void Prompt::run_timers() {
  std::unique_lock guard(timer_lock_);
  while (!stopping_) {
    if (timers_.empty()) {
      timer_wake_.wait(guard);
      continue;
    }
    auto first = timers_.begin();
    if (std::chrono::steady_clock::now() < first->first) {
      timer_wake_.wait_until(guard, first->first);
      continue;
    }
    n_.main->post(std::move(first->second));
    timers_.erase(first);
  }
}

std::uint64_t Prompt::now() const {
  auto elapsed = std::chrono::steady_clock::now() - runtime_->clock;
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

std::optional<Edge> Prompt::edge() const {
  if (n_.main_visible && !n_.main_visible())
    return std::nullopt;
  return edge_;
}

void Prompt::start() {
  if (!n_.normal)
    return;
  auto enabled = platform::preferences::read<bool>(n_.data_root / "link-prompt.json", true);
  Runtime runtime;
  runtime.model.enabled = enabled.value_or(false);
  runtime.model.configuration_error = !enabled.has_value();
  runtime.clock = std::chrono::steady_clock::now();
  runtime.baseline = n_.sequence ? n_.sequence() : 0;
  runtime_ = std::move(runtime);
  publish();
}

void Prompt::teardown() {
  runtime_.reset();
}

void Prompt::cancel() {
  if (!runtime_ || in_use_)
    return;
  const bool visible = runtime_->model.phase != Phase::none;
  runtime_->model.close();
  if (visible)
    publish();
}

void Prompt::collection_started() {
  cancel();
  if (runtime_)
    ++runtime_->pending_collections;
}

void Prompt::collection_done() {
  if (!runtime_)
    return;
  if (runtime_->pending_collections > 0)
    --runtime_->pending_collections;
  runtime_->baseline = n_.sequence ? n_.sequence() : 0;
}

std::pair<bool, std::uint64_t> Prompt::interested(std::uint32_t change_count) {
  if (!runtime_ || in_use_ || runtime_->baseline == std::int64_t{change_count})
    return {false, 0};
  runtime_->baseline = change_count;
  const std::uint64_t ticket = ++runtime_->model.sequence;
  if (runtime_->pending_collections > 0)
    return {false, ticket};
  const bool wanted =
      edge().has_value() && runtime_->model.enabled && runtime_->model.phase != Phase::side_card;
  return {wanted, ticket};
}

void Prompt::feed(std::uint64_t ticket, const std::string& text) {
  if (!runtime_ || in_use_)
    return;
  auto at = edge();
  if (!at)
    return;
  if (runtime_->model.receive(ticket, text, *at, now()))
    publish();
}

void Prompt::rebaseline(std::optional<Edge> edge) {
  // A copy made while no prompt could show is never offered later.
  if (edge && !edge_ && runtime_ && !in_use_)
    runtime_->baseline = n_.sequence ? n_.sequence() : 0;
  edge_ = edge;
}

void Prompt::publish() {
  if (!runtime_)
    return;
  Model& model = runtime_->model;
  const Status status = model.status();
  const std::uint64_t current = now();
  const std::uint64_t left = model.expires_at > current ? model.expires_at - current : 0;
  if (model.phase != Phase::none && runtime_->armed != model.generation) {
    runtime_->armed = model.generation;
    after(std::chrono::milliseconds(left), [this, armed = model.generation] {
      if (runtime_ && runtime_->model.generation == armed && runtime_->model.phase != Phase::none &&
          now() >= runtime_->model.expires_at) {
        runtime_->model.close();
        publish();
      }
    });
  }
  n_.events->emit("link-prompt", json::to_text(status));
  if (!n_.link_card)
    return;
  const bool show = status.phase == Phase::top_prompt || status.phase == Phase::side_card;
  in_use_ = true;
  auto applied = n_.link_card(show);
  in_use_ = false;
  if (!applied) {
    std::cerr << "link_prompt: presentation_failed\n";
    if (status.phase != Phase::none)
      cancel();
  } else if (!*applied && !retry_) {
    retry_ = true;
    after(kRetry, [this] {
      retry_ = false;
      publish();
    });
  }
}

pellora::Status Prompt::apply(bool enabled) {
  if (!runtime_)
    return fail("链接服务尚未就绪");
  runtime_->model.close();
  runtime_->model.enabled = enabled;
  runtime_->model.configuration_error = false;
  runtime_->baseline = n_.sequence ? n_.sequence() : 0;
  publish();
  return {};
}

}  // namespace pellora::link_prompt
