/*
 * Opens the settings window at a known section, or sends an open one there. Bad input is refused
 * on the calling thread, before the lock or the main thread is involved. One closure on the main
 * thread then looks for the window and acts on the answer, so no other main-thread work comes
 * between the two.
 */
#include "system_entry/settings_open.h"

#include <array>
#include <future>

#include "base/json.h"

namespace pellora::system_entry {

namespace {

bool known_section(std::string_view section) {
  constexpr std::array kSections = {"about", "general", "deleted", "archived", "appearance"};
  for (const char* known : kSections) {
    if (section == known)
      return true;
  }
  return false;
}

// Both values go through the JSON writer for quoting. Without a page the result is
// {"pageId":null,"section":"about"}, for example.
std::string navigate_payload(const std::string& section, const std::optional<std::string>& id) {
  std::string out = "{\"pageId\":";
  if (id)
    json::write_string(out, *id);
  else
    out += "null";
  out += ",\"section\":";
  json::write_string(out, section);
  return out + "}";
}

}  // namespace

pellora::Status SettingsNavigation::open(const shell::Caller& caller, const std::string& section,
                                         const std::optional<std::string>& page_id) {
  if (caller.label != "main")
    return fail("Only the main window may mutate the sample");
  if (!known_section(section))
    return fail("无效设置路径");
  if (page_id && section != "archived")
    return fail("仅归档页可显式只读展示");
  if (page_id) {
    if (!window_.check_archived)
      return fail("保存服务不可用");
    PL_TRY(window_.check_archived(*page_id));
  }
  if (main_ == nullptr || events_ == nullptr)
    return fail("设置窗口不可用");
  // Held until the main thread has answered, so a second navigation can't start between creating
  // the window and bringing it forward.
  std::lock_guard navigation(lock_);
  try {
    return call_on_main(*main_, [&]() -> pellora::Status {
      if (window_.exists && window_.exists()) {
        events_->emit_to("settings", "settings-navigate", navigate_payload(section, page_id));
      } else {
        if (!window_.create)
          return fail("设置窗口不可用");
        // An unset exists also leads here. Page 7 gives "archived&page=7".
        PL_TRY(window_.create(page_id ? section + "&page=" + *page_id : section));
      }
      return window_.bring_forward ? window_.bring_forward() : pellora::Status{};
    });
  } catch (const std::future_error& e) {
    return fail(e.what());
  }
}

}  // namespace pellora::system_entry
