/*
 * Carries out live requests one at a time and builds the answers for them. `execute_live` takes
 * the execution permit, checks that the request and the host are still fit to go on, and then
 * either imports an icon here or hands the operation to the main window. In the second case the
 * calling thread sleeps on a reply slot while the main thread emits the event; the answer comes
 * back through `Pending`, and `complete` adds what the host knows. Attached files are received
 * before that hand-over.
 */
#include "agent/bridge.h"

#include <unistd.h>

#include "files/receive.h"
#include "protocol/data_base.h"
#include "storage/agent_assets.h"
#include "storage/icon_library_agent.h"

namespace pellora::agent {
namespace {

using protocol::OpKind;
using protocol::Outcome;
using protocol::Request;
namespace state = protocol::state;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxAttachPaths = 64;
constexpr std::size_t kMaxPathBytes = 131'072;

Outcome closing() {
  return Outcome::error(state::not_applied, "closing", "Application is saving for exit or update");
}

Outcome timeout() {
  return Outcome::error(state::unknown, "timeout",
                        "Live operation may still complete; inspect before retrying");
}

// Gives the permit back on every way out, exceptions included. Built only after `lock` returned
// true, since a refused caller has nothing to return.
struct Unlock {
  ExecutionLock& lock;
  ~Unlock() { lock.unlock(); }
};

// The status members only the host knows replace whatever the page put there.
void complete_status(Live& live, Outcome& reply) {
  if (!reply.data.is_object())
    reply.data = json::Object{};
  auto& data = reply.data.as_object();
  data["processId"] = static_cast<std::int64_t>(::getpid());
  data["appVersion"] = live.app_version;
  data["profile"] = live.profile;
  // True by the time this runs, because an answer has already come back through the slot.
  data["handlerReady"] = true;
  data["connectionReady"] = true;
}

// Exports the asset the page named and adds the file's facts to the answer.
void complete_image(Live& live, const Request& request, Outcome& reply) {
  // Replaces the whole reply, so a page's successful answer turns into an error when its image
  // cannot be exported.
  auto unavailable = [&](std::string message) {
    reply = Outcome::error(state::not_applied, "assetUnavailable", message);
  };
  auto slot = live.import_slot.take();
  if (!slot)
    return unavailable("Application is saving for exit or update");
  auto permit = live.lease->read();
  if (!permit)
    return unavailable(permit.error());
  const std::string& asset = request.operation.text("asset");
  auto exported = storage::agent_assets::export_image(live.store, asset);
  if (!exported)
    return unavailable(exported.error());
  if (!reply.data.is_object())
    reply.data = json::Object{};
  auto members = json::to_value(*exported);
  // The exported facts win over members of the same name; the page's other members stay.
  for (auto& [key, value] : members.as_object())
    reply.data.as_object()[key] = value;
}

// Every item that names a stored file carries that file's record; when the records cannot be
// had, the page's answer stands as it came.
void complete_attachments(Live& live, Outcome& reply) {
  if (!reply.data.is_object())
    return;
  auto& data = reply.data.as_object();
  auto found = data.find("items");
  if (found == data.end() || !found->second.is_array())
    return;
  json::Array& items = found->second.as_array();
  auto ref_id = [](const json::Value& item) -> const json::Value* {
    const json::Value* id = item.is_object() ? item.find("refId") : nullptr;
    return id && id->is_string() ? id : nullptr;
  };
  std::vector<std::string> ids;
  for (const auto& item : items)
    if (const json::Value* id = ref_id(item))
      ids.push_back(id->as_string());
  if (ids.empty())
    return;
  files::Road road{live.store, *live.lease};
  auto refs = files::resolve_files(road, ids, false);
  if (!refs)
    return;
  // Records are matched by position, so `resolve_files` must give one for each id, in order and
  // with repeats. With refIds "a", none, "a", the ids are [a, a], and records 0 and 1 go to items
  // 0 and 2. Both loops use `ref_id`, which keeps them in step.
  std::size_t next = 0;
  for (auto& item : items)
    if (ref_id(item))
      item["file"] = json::to_value((*refs)[next++]);
}

void complete(Live& live, const Request& request, Outcome& reply) {
  if (reply.failure)
    return;
  switch (request.operation.kind()) {
    case OpKind::status:
      return complete_status(live, reply);
    case OpKind::image:
      return complete_image(live, request, reply);
    case OpKind::attachments:
      return complete_attachments(live, reply);
    default:
      return;
  }
}

Outcome forward(Live& live, const Request& request,
                const std::optional<files::Input>& attachments) {
  auto& pending = live.agent.pending();
  // Opened before the post, as the answer could otherwise arrive before there is a slot to fill.
  auto reply = pending.open(request.request_id);
  // Counted from before the post, so time spent queued on the main thread uses up the same wait.
  auto deadline = Clock::now() + live.reply_wait;
  try {
    // The id and the payload are moved into the task, which may run after this call has timed out
    // and the request is gone. `live` and `pending` are references and must outlive the queued
    // task.
    live.main.post([&live, &pending, id = request.request_id,
                    payload = editor_request(request, attachments)]() mutable {
      if (live.wake_island)
        live.wake_island();
      // A main window that can't take the request answers at once, not at the deadline.
      auto sent = live.events.emit_now("main", "agent-request", std::move(payload));
      if (!sent) {
        // Finds nothing when the caller has already given up and forgotten the slot; the error
        // then has no one to go to.
        if (auto waiting = pending.take(id))
          waiting->fill(Outcome::error(state::not_applied, "notReady", sent.error()));
      }
    });
  } catch (const std::exception&) {
    pending.forget(request.request_id, reply);
    return Outcome::error(state::not_applied, "notReady", "UI thread unavailable");
  }
  auto outcome = reply->wait_until(deadline);
  // Does nothing if the slot was taken to be filled. After a time-out it ensures that a late
  // answer finds no slot.
  pending.forget(request.request_id, reply);
  // No outcome means that the deadline passed or that the slot was dropped, by a stop or by a
  // newer request with the same id. The page may have acted in each case, so the state is reported
  // as unknown.
  if (!outcome)
    return timeout();
  complete(live, request, *outcome);
  return std::move(*outcome);
}

Outcome import_icon(Live& live, const Request& request) {
  // Does not queue behind another import: an occupied slot is answered with busy. Slot and permit
  // are locals and last until the function returns.
  auto slot = live.import_slot.try_take();
  if (!slot)
    return Outcome::error(state::not_applied, "busy", image::kImportBusy);
  auto permit = live.lease->read();
  if (!permit)
    return Outcome::error(state::not_applied, "importFailed", permit.error());
  const auto& op = request.operation;
  auto entry = storage::icon_library::agent_import_icon(live.store, op.text("path"),
                                                        op.text("name"), op.number("poster"));
  if (!entry)
    return Outcome::error(state::not_applied, "importFailed", entry.error());
  // The settings window shows the library; it learns of the new entry like of its own saves.
  try {
    live.main.post([&live] { live.events.emit("icon-library-changed", "null"); });
  } catch (const std::exception&) {
    // Without a main thread nobody shows the library; the entry is saved all the same.
  }
  json::Object data;
  data["iconId"] = entry->id;
  data["name"] = entry->name;
  data["frames"] = static_cast<std::int64_t>(entry->delays.size());
  data["poster"] = static_cast<std::int64_t>(entry->poster);
  return Outcome::ok(state::saved, json::Value(std::move(data)));
}

Outcome attach(Live& live, const Request& request) {
  auto paths = request.operation.strings("paths");
  // One to 64 paths pass, each of at most 131,072 bytes; a single longer path refuses the whole
  // request before a file is touched.
  bool fits = !paths.empty() && paths.size() <= kMaxAttachPaths;
  for (const auto& path : paths)
    fits = fits && path.size() <= kMaxPathBytes;
  if (!fits)
    return Outcome::error(state::not_applied, "invalidInput", "Expected 1–64 local file paths");
  auto slot = live.import_slot.try_take();
  if (!slot)
    return Outcome::error(state::not_applied, "busy", "Another image import is in progress");
  // Prepared and stored off the main thread; the slot goes back before the page appends.
  files::Road road{live.store, *live.lease};
  auto input = files::receive(
      road, [&]() -> Result<std::optional<files::Paths>> { return std::optional{paths}; },
      request.operation.field("referenceOnly").as_bool());
  // Released before the result is looked at, so success and failure both free it. Keeping it
  // through `forward` would answer busy to other imports for as long as the page takes to reply.
  slot.reset();
  if (!input)
    return Outcome::error(state::not_applied, "importFailed", input.error());
  return forward(live, request, *input);
}

}  // namespace

// The permit is held until the answer is ready, so live operations do not overlap and run in order
// of arrival. The checks below come after the waits, because the situation may have changed
// meanwhile.
Outcome execute_live(Live& live, const Request& request) {
  auto& agent = live.agent;
  if (!agent.execution().lock())
    return closing();
  Unlock unlock{agent.execution()};
  // Checked once the permit is held, since queueing may have used up the time. A request that
  // expires at exactly this moment counts as expired.
  if (request.expires_at <= protocol::now())
    return Outcome::error(state::unknown, "requestExpired",
                          "Request expired while queued; inspect before issuing a new request");
  // The plain flag is tried first, which spares the wait's mutex once the window is up. A failed
  // wait means a stop or a time-out, and `stopped` tells which.
  if (!agent.ready() && !agent.wait_ready(Clock::now() + live.ready_wait))
    return agent.stopped()
               ? closing()
               : Outcome::error(state::not_applied, "notReady", "Live request handler not ready");
  // Read only after readiness, because `set_ready` stores the closing flag before the ready flag;
  // earlier, it could still hold its initial value.
  if (agent.closing() || live.lease->preparing() || agent.stopped())
    return closing();
  // An icon import needs no answer from the page, an attachment needs its files first, and the
  // rest goes straight to the page.
  switch (request.operation.kind()) {
    case OpKind::import_icon:
      return import_icon(live, request);
    case OpKind::attach:
      return attach(live, request);
    default:
      return forward(live, request, std::nullopt);
  }
}

json::Value hello_data(Live& live) {
  json::Value data = protocol::hello_data(live.profile, live.agent.ready());
  data["appVersion"] = live.app_version;
  data["storageReady"] = live.store.ready();
  return data;
}

// Joins the parts as text, since the operation and the attachments write themselves as JSON. The
// id goes through `write_string`, so that a quote in it cannot break the object; the expiry time
// is a bare number.
std::string editor_request(const Request& request, const std::optional<files::Input>& attachments) {
  std::string out = "{\"requestId\":";
  json::write_string(out, request.request_id);
  out += ",\"expiresAt\":" + std::to_string(request.expires_at);
  out += ",\"operation\":";
  request.operation.write(out);
  out += ",\"attachments\":" + json::to_text(attachments) + "}";
  return out;
}

}  // namespace pellora::agent
