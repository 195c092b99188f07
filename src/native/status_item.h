// The status item: an Ayatana AppIndicator (which falls back to an XEmbed tray icon when no
// StatusNotifier host runs) with a menu of plain items.
//
// Main thread only, after the desktop started. The item stays while the object lives.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace pellora::native {

struct StatusMenuItem {
  std::string id;
  std::string text;
};

inline constexpr const char* kStatusIconFile = "pellora-tray.png";

class StatusItem {
 public:
  // The indicator loads `kStatusIconFile` from `icon_dir`, which the caller has written.
  static Result<std::unique_ptr<StatusItem>> create(
      std::string_view id, const std::string& icon_dir, std::string_view tooltip,
      const std::vector<StatusMenuItem>& items,
      std::function<void(std::string_view item_id)> on_item);
  ~StatusItem();
  // Opens the indicator's library ahead of create(), from any thread; it maps slowly.
  static void warm_up();

  void set_text(std::string_view item_id, std::string_view text);

  struct State;

 private:
  explicit StatusItem(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace pellora::native
