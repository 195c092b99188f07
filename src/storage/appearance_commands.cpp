/*
 * Checks the calling window's label before doing anything else, then reads or changes the
 * appearance through storage steps or the callbacks handed in at registration. A change goes
 * through in a fixed order: compare revisions, apply to the island, save, announce. The
 * registration functions bind these plain functions to command names and keep the callbacks inside
 * the handlers.
 */
#include "storage/appearance_commands.h"

namespace pellora::storage::appearance {
namespace {

bool follows_appearance(std::string_view caller) {
  return caller == "main" || caller == "search" || caller == "preview" || caller == "settings" ||
         caller == "clipboard";
}

}  // namespace

Result<Appearance> appearance_get(Road& road, std::string_view caller) {
  if (!follows_appearance(caller))
    return fail("不允许读取外观");
  return step(road, [](Repository& repo) { return current_appearance(repo); });
}

Result<Appearance> appearance_set(Road& road, const ApplyNative& apply, std::string_view caller,
                                  const Appearance& record, bool reselect_material) {
  if (caller != "settings")
    return fail(kSettingsOnly);
  // The read and the save are separate steps, so the store isn't held between them. This lock
  // keeps another `appearance_set` from getting in between, and stays held through the event so
  // that events go out in the order of the saves.
  std::lock_guard writer(WRITER);
  if (!record.valid())
    return fail("无效的外观设置或图标；原设置已保留");
  auto current = step(road, [](Repository& repo) { return current_appearance(repo); });
  if (!current)
    return current;
  // A window that edited revision 7 while 8 is now current is refused, so it can't overwrite a
  // change it hasn't seen.
  if (current->revision != record.revision)
    return fail("外观已更新，请刷新后重试");
  // A failure here returns before anything is written. Without a callback the record is simply
  // saved.
  if (apply)
    PL_TRY(apply(record, reselect_material));
  auto saved = step(road, [&record](Repository& repo) { return save_appearance(repo, record); });
  if (!saved) {
    if (apply)
      (void)apply(*current, false);
    return saved;
  }
  // The event carries the saved record rather than the one passed in, because saving advances the
  // revision that the next change has to match.
  road.events.emit("appearance-changed", json::to_text(*saved));
  return saved;
}

Result<std::string> appearance_system_theme(const WindowTheme& window_theme,
                                            std::string_view caller) {
  if (!follows_appearance(caller))
    return fail("不允许读取主题");
  return window_theme(caller);
}

Result<MaterialStatus> appearance_material_status(const ReadMaterial& read,
                                                  std::string_view caller) {
  if (caller != "main" && caller != "preview" && caller != "settings")
    return fail("不允许读取材质");
  if (!read)
    return fail("材质状态尚未就绪");
  return read();
}

void register_commands(shell::Commands& commands, Road& road, ApplyNative apply) {
  using shell::Caller;
  using shell::Runs;
  // The handlers run after this function has returned, so they capture a pointer to the road
  // rather than the local reference's name.
  Road* r = &road;
  commands.add("appearance_get", Runs::async, {},
               [r](const Caller& c) { return appearance_get(*r, c.label); });
  // The listed argument names correspond in order to the handler's parameters after the caller.
  commands.add("appearance_set", Runs::async, {"appearance", "reselectMaterial"},
               [r, apply = std::move(apply)](const Caller& c, Appearance record, bool reselect) {
                 return appearance_set(*r, apply, c.label, record, reselect);
               });
}

void register_theme_command(shell::Commands& commands, WindowTheme window_theme) {
  commands.add("appearance_system_theme", shell::Runs::main, {},
               [theme = std::move(window_theme)](const shell::Caller& c) {
                 return appearance_system_theme(theme, c.label);
               });
}

void register_material_command(shell::Commands& commands, ReadMaterial read) {
  commands.add("appearance_material_status", shell::Runs::main, {},
               [read = std::move(read)](const shell::Caller& c) {
                 return appearance_material_status(read, c.label);
               });
}

}  // namespace pellora::storage::appearance
