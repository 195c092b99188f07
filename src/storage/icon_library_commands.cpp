/*
 * Puts the icon library behind window commands: each checks the caller's label, then does its
 * database work through `appearance::step`. Save and delete share `change`, which serialises them
 * and sends the events; list and get only read. Import decodes and lays out the animation before
 * its step, so just the writing of the finished sheet happens there. `register_commands` ties the
 * command names to these functions.
 */
#include "storage/icon_library_commands.h"

#include <mutex>

#include "storage/appearance_commands.h"

namespace pellora::storage::icon_library {
namespace {

// Runs a change under the writer lock and tells every window once it committed.
template <class Op>
Result<LibraryReceipt> change(Road& road, std::string_view caller, Op&& op) {
  // The label is checked before the lock is taken, so a refused caller never waits for a running
  // change.
  if (caller != "settings")
    return fail(appearance::kSettingsOnly);
  // The guard lives until the function returns, so both events go out before the next change can
  // start, and windows get them in the order of the changes.
  std::lock_guard writer(appearance::WRITER);
  auto receipt = appearance::step(road, std::forward<Op>(op));
  // A failed step sends no event, because there is no new state to show.
  if (!receipt)
    return receipt;
  // This event carries no data, so a listener has to fetch the list again; the next one carries
  // the whole appearance record as JSON.
  road.events.emit("icon-library-changed", "null");
  road.events.emit("appearance-changed", json::to_text(receipt->appearance));
  return receipt;
}

Result<Sheet> import_sheet(Repository& repo, const LaidOutSheet& laid_out) {
  auto sheet = store_sheet(repo, laid_out);
  if (!sheet)
    return sheet;
  // When the asset already has a description, the new one replaces it, so importing the same sheet
  // again succeeds and the latest delays stand.
  auto upsert = repo.db.prepare(
      "INSERT INTO icon_sheets(asset_id,json) VALUES(?1,?2) ON CONFLICT(asset_id) DO UPDATE SET "
      "json=excluded.json");
  if (!upsert)
    return fail(std::move(upsert).error());
  PL_TRY(upsert->bind(1, sheet->asset_id).bind(2, json::to_text(*sheet)).run());
  return sheet;
}

}  // namespace

Result<std::vector<LibraryEntry>> icon_library_list(Road& road, std::string_view caller) {
  if (caller != "settings")
    return fail(appearance::kSettingsOnly);
  return appearance::step(road, [](Repository& repo) { return library_list(repo); });
}

Result<LibraryEntry> icon_library_get(Road& road, std::string_view caller, const std::string& id) {
  if (caller != "main" && caller != "preview" && caller != "settings")
    return fail("不允许读取图标");
  return appearance::step(road, [&id](Repository& repo) { return library_entry(repo, id); });
}

Result<LibraryReceipt> icon_library_save(Road& road, std::string_view caller,
                                         const LibraryEntry& entry, std::uint64_t revision) {
  // Passing the revision fills the optional `selection` of `persist_library`; that is what makes
  // the saved entry the island icon.
  return change(road, caller,
                [&](Repository& repo) { return persist_library(repo, entry, revision); });
}

Result<LibraryReceipt> icon_library_delete(Road& road, std::string_view caller,
                                           const std::string& id, std::uint64_t revision) {
  return change(road, caller, [&](Repository& repo) { return delete_library(repo, id, revision); });
}

Result<Sheet> icon_library_import(Road& road, image::ImportSlot& slot, std::string_view caller,
                                  std::optional<std::string_view> raw_body) {
  if (caller != "settings")
    return fail(appearance::kSettingsOnly);
  // An absent body is refused here, while an empty one goes on and is refused by `frame_list`.
  if (!raw_body)
    return fail("需要二进制素材");
  // The size is tested before the slot is tried, so an oversized body never occupies it. Exactly
  // `kMaxAnimationFile` bytes are accepted.
  if (raw_body->size() > kMaxAnimationFile)
    return fail(kAnimationFileSize);
  // `held` keeps the slot until the function returns, through decoding, layout and storing.
  auto held = slot.try_take();
  if (!held)
    return fail(std::string(image::kImportBusy));
  auto frames = frame_list(*raw_body);
  if (!frames)
    return fail(std::move(frames).error());
  auto laid_out = lay_out_sheet(*frames);
  if (!laid_out)
    return fail(std::move(laid_out).error());
  return appearance::step(road,
                          [&laid_out](Repository& repo) { return import_sheet(repo, *laid_out); });
}

void register_commands(shell::Commands& commands, Road& road, image::ImportSlot& slot) {
  using shell::Caller;
  using shell::Runs;
  // The handlers outlive this call, so they copy plain pointers instead of capturing the local
  // parameters by reference.
  Road* r = &road;
  image::ImportSlot* s = &slot;
  commands.add("icon_library_list", Runs::async, {},
               [r](const Caller& c) { return icon_library_list(*r, c.label); });
  commands.add("icon_library_get", Runs::async, {"id"},
               [r](const Caller& c, std::string id) { return icon_library_get(*r, c.label, id); });
  commands.add("icon_library_save", Runs::async, {"entry", "revision"},
               [r](const Caller& c, LibraryEntry entry, std::uint64_t revision) {
                 return icon_library_save(*r, c.label, entry, revision);
               });
  commands.add("icon_library_delete", Runs::async, {"id", "revision"},
               [r](const Caller& c, std::string id, std::uint64_t revision) {
                 return icon_library_delete(*r, c.label, id, revision);
               });
  commands.add("icon_library_import", Runs::async, shell::raw_body,
               [r, s](const Caller& c, std::optional<std::string_view> body) {
                 return icon_library_import(*r, *s, c.label, body);
               });
}

}  // namespace pellora::storage::icon_library
