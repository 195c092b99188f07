/*
 * Answers the page's file commands: bringing files in from a drop, the clipboard or the open
 * panel, and opening, revealing, copying or dragging stored ones. Imports settle their paths first
 * and then take the one shared slot for the receiving, so waiting on the user does not hold it. In
 * these results null means there was nothing to take, while an error means the attempt failed.
 * Bringing in and image dragging are for the main window; the other commands admit what
 * require_reader accepts.
 */
#include "files/commands.h"

#include <future>

#include "storage/agent_assets.h"
#include "storage/commands.h"

namespace pellora::files {
namespace {

// The largest number of ids in one request; 64 pass and 65 are refused.
constexpr std::size_t kMaxIds = 64;

// Waits for the slot, then receives; the slot goes back once the answer is in.
Result<std::optional<Input>> receive_holding_slot(FileCommands& services, const PathSource& source,
                                                  bool reference_only, const char* interrupted) {
  auto permit = services.slot.take();
  if (!permit)
    return fail(interrupted);
  return receive(services.road, source, reference_only);
}

// The paths settled by the desktop (a drop or the open panel): none answers null at once,
// without the slot or the lease.
Result<std::optional<Input>> receive_settled(FileCommands& services,
                                             Result<std::optional<Paths>> paths,
                                             bool reference_only, const char* interrupted) {
  if (!paths)
    return fail(std::move(paths).error());
  if (!*paths)
    return std::optional<Input>();
  // The source below refers to this local, which works because receive_holding_slot finishes with
  // it before returning. Being const, the list is copied out, so calling the source again would
  // give the same paths.
  const Paths list = std::move(**paths);
  return receive_holding_slot(
      services, [&]() -> Result<std::optional<Paths>> { return std::optional<Paths>{list}; },
      reference_only, interrupted);
}

}  // namespace

// With a ticket this takes a drop; without one it tries the clipboard's file list and then its
// picture. Both clipboard reads use one sequence number, so they concern the same copy.
Result<std::optional<Input>> files_paste(FileCommands& services, std::string_view label,
                                         const std::optional<std::string>& ticket) {
  if (label != "main")
    return fail(storage::kMainOnly);
  if (ticket) {
    // Redeemed before any wait, so a slow import does not run out the ticket's life.
    return receive_settled(services, drop_paths(services.native, *ticket), false, "拖放已取消");
  }
  NativeFiles& native = services.native;
  // No clipboard reader yet: the pasteboard offers no file list to take.
  if (!native.clipboard_sequence || !native.clipboard_files)
    return std::optional<Input>();
  // Read now, so a copy made while this waits for the slot fails the read instead.
  const std::uint64_t sequence = native.clipboard_sequence();
  auto listed = receive_holding_slot(
      services, [&] { return native.clipboard_files(sequence); }, false, "拖放已取消");
  // Goes on to the picture when the file list was read and found absent. A failed read or a
  // received list is returned as it stands.
  if (!listed || listed->has_value() || !native.clipboard_image)
    return listed;
  // No file list: a copied picture (a screenshot) reaches the page only through the host.
  auto picture = native.clipboard_image(sequence);
  if (!picture)
    return fail(std::move(picture).error());
  if (!*picture)
    return std::optional<Input>();
  // The slot held for the file list went back when receive_holding_slot returned, so taking it
  // here does not wait on this same call. It is held until the picture has been received.
  auto permit = services.slot.take();
  if (!permit)
    return fail("拖放已取消");
  auto input = receive_picture(services.road, std::move(**picture));
  if (!input)
    return fail(std::move(input).error());
  return std::optional<Input>(std::move(*input));
}

Result<std::optional<Input>> files_choose(FileCommands& services, std::string_view label,
                                          bool reference_only) {
  if (label != "main")
    return fail(storage::kMainOnly);
  std::optional<std::string> data;
  try {
    NativeFiles& native = services.native;
    // The panel has to run on the main thread while this async command waits for it. The slot is
    // not taken yet, so an open panel holds up no other import.
    data = call_on_main(*native.main, [&] { return native.choose(reference_only); });
  } catch (const std::future_error&) {
    return fail("文件选择中断");
  }
  return receive_settled(services, decode(data), reference_only, "文件选择中断");
}

// Acts on the files that are available and reports the rest. The answer is an empty string when
// all were there, or a notice giving the number skipped.
Result<std::string> files_action(FileCommands& services, std::string_view label,
                                 const std::vector<std::string>& ids, const std::string& action) {
  PL_TRY(storage::require_reader(label));
  const bool known = action == "open" || action == "reveal" || action == "copy" || action == "drag";
  if (ids.empty() || ids.size() > kMaxIds || !known)
    return fail("无效文件操作");
  auto records = resolve_files(services.road, ids, label != "main");
  if (!records)
    return fail(std::move(records).error());
  Paths paths;
  // With five records of which two are unavailable, three paths are kept and the notice begins
  // with 2. With none left the command fails, so the desktop is not asked to act on an empty list.
  for (const auto& ref : *records)
    if (ref.available)
      paths.push_back(ref.path);
  if (paths.empty())
    return fail("文件不可用，请重新关联或移除卡片");
  // Qualified because the parameter `action` hides the function of that name.
  PL_TRY(files::action(services.native, paths, action));
  const std::size_t missing = records->size() - paths.size();
  if (missing == 0)
    return std::string();
  return std::to_string(missing) + " 个文件不可用，已跳过";
}

Result<std::vector<storage::files::FileRef>> files_info(FileCommands& services,
                                                        std::string_view label,
                                                        const std::vector<std::string>& ids) {
  PL_TRY(storage::require_reader(label));
  // An empty list is let through here, unlike in files_action, as asking about no files has no
  // effect on the desktop.
  if (ids.size() > kMaxIds)
    return fail("文件数量超限");
  return resolve_files(services.road, ids, label != "main");
}

Status image_drag(FileCommands& services, std::string_view label, const std::string& id) {
  if (label != "main")
    return fail(storage::kMainOnly);
  // Called on the spot, so that a refused lease and a failed export both end up in `path`. The
  // read permit moves into the store's run, and the drag starts after that run has returned.
  auto path = [&]() -> Result<std::string> {
    auto permit = services.road.lease.read();
    if (!permit)
      return fail(std::move(permit).error());
    return storage::run(services.road.store, std::move(*permit), [&](storage::Repository& repo) {
      return storage::agent_assets::drag_out_export(repo, id);
    });
  }();
  if (!path)
    return fail(std::move(path).error());
  return action(services.native, {*path}, "drag");
}

// The handlers keep a reference to `services`, which must outlive the commands. They run async
// because they may wait for the slot, the panel or the store.
void add_file_commands(shell::Commands& commands, FileCommands& services) {
  using shell::Caller;
  using shell::Runs;
  commands.add("files_paste", Runs::async, {"ticket"},
               [&services](const Caller& caller, std::optional<std::string> ticket) {
                 return files_paste(services, caller.label, ticket);
               });
  commands.add("files_choose", Runs::async, {"referenceOnly"},
               [&services](const Caller& caller, bool reference_only) {
                 return files_choose(services, caller.label, reference_only);
               });
  commands.add("files_action", Runs::async, {"ids", "action"},
               [&services](const Caller& caller, std::vector<std::string> ids, std::string action) {
                 return files_action(services, caller.label, ids, action);
               });
  commands.add("files_info", Runs::async, {"ids"},
               [&services](const Caller& caller, std::vector<std::string> ids) {
                 return files_info(services, caller.label, ids);
               });
  commands.add("image_drag", Runs::async, {"id"},
               [&services](const Caller& caller, std::string id) {
                 return image_drag(services, caller.label, id);
               });
}

}  // namespace pellora::files
