// Live execution: one checked agent request at a time, carried out by the main window's
// editor. The bridge waits for the front end, refuses work while the application saves for
// exit or prepares an update, forwards the request as "agent-request" to the window "main",
// waits for `agent_resolve` and completes some answers with facts only the host has.
// Runs on a connection thread of the pool; reaches the main thread only by posting.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "agent/agent.h"
#include "base/main_queue.h"
#include "files/store.h"
#include "image/import_slot.h"
#include "lease/update_lease.h"
#include "protocol/messages.h"
#include "shell/events.h"
#include "storage/store.h"

namespace pellora::agent {

inline constexpr std::chrono::milliseconds kReadyWait{15'000};
inline constexpr std::chrono::milliseconds kReplyWait{25'000};

// What the bridge reaches besides the agent state; every reference outlives the host.
struct Live {
  Agent& agent;
  MainQueue& main;
  shell::Events& events;
  storage::Storage& store;
  std::shared_ptr<lease::UpdateLease> lease;  // reader permits and the preparing flag
  image::ImportSlot& import_slot;
  std::string app_version;
  std::string profile;
  // Wakes the island lifecycle before a delivery, when the island has one; may be empty.
  std::function<void()> wake_island;
  std::chrono::milliseconds ready_wait = kReadyWait;
  std::chrono::milliseconds reply_wait = kReplyWait;
};

// Always an outcome: the front end's, completed, or the bridge's own refusal.
protocol::Outcome execute_live(Live& live, const protocol::Request& request);

// The hello answer's data: the protocol's, with this application's version and whether the
// document store is usable.
json::Value hello_data(Live& live);

// The payload of "agent-request": requestId, expiresAt, operation, attachments.
std::string editor_request(const protocol::Request& request,
                           const std::optional<files::Input>& attachments);

}  // namespace pellora::agent
