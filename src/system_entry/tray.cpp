#include "system_entry/tray.h"

#include "native/status_item.h"

namespace pellora::system_entry {

namespace {

class DesktopTray final : public Tray {
 public:
  explicit DesktopTray(std::unique_ptr<native::StatusItem> item) : item_(std::move(item)) {}
  void set_toggle_label(const std::string& text) override { item_->set_text("toggle", text); }

 private:
  std::unique_ptr<native::StatusItem> item_;
};

}  // namespace

MakeTray desktop_tray(std::string icon_png, std::filesystem::path icon_dir) {
  return [icon_png = std::move(icon_png),
          icon_dir = std::move(icon_dir)](TrayHandler on_item) -> Result<std::unique_ptr<Tray>> {
    const std::vector<native::StatusMenuItem> menu = {{"toggle", "显示便笺"},
                                                      {"collect", "剪贴板快速收集"},
                                                      {"settings", "设置"},
                                                      {"exit", "退出"}};
    auto item = native::StatusItem::create("pellora-system", icon_png, icon_dir.string(), "Pellora",
                                           menu, std::move(on_item));
    if (!item)
      return fail(item.error());
    return std::unique_ptr<Tray>(new DesktopTray(std::move(*item)));
  };
}

}  // namespace pellora::system_entry
