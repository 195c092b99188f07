#include "system_entry/tray.h"

#include "native/status_item.h"
#include "platform/managed_dir.h"

namespace pellora::system_entry {

namespace {

class DesktopTray final : public Tray {
 public:
  explicit DesktopTray(std::unique_ptr<native::StatusItem> item) : item_(std::move(item)) {}
  void set_toggle_label(const std::string& text) override { item_->set_text("toggle", text); }

 private:
  std::unique_ptr<native::StatusItem> item_;
};

constexpr const char* kTrayFolder = "cache/tray";

pellora::Status write_icon(std::string_view png, const std::filesystem::path& data_root) {
  if (png.empty())
    return fail("missing asset: tray icon");
  auto dir = platform::fs::managed::ManagedDir::open(data_root, kTrayFolder, true);
  if (!dir)
    return fail("cannot write the tray icon: " + dir.error().message());
  if (auto written = dir->write(native::kStatusIconFile, png); !written)
    return fail("cannot write the tray icon: " + written.error().message());
  return {};
}

}  // namespace

MakeTray desktop_tray(std::string icon_png, std::filesystem::path data_root) {
  return [icon_png = std::move(icon_png),
          data_root = std::move(data_root)](TrayHandler on_item) -> Result<std::unique_ptr<Tray>> {
    PL_TRY(write_icon(icon_png, data_root));
    const std::vector<native::StatusMenuItem> menu = {{"toggle", "显示便笺"},
                                                      {"collect", "剪贴板快速收集"},
                                                      {"settings", "设置"},
                                                      {"exit", "退出"}};
    auto item = native::StatusItem::create("pellora-system", (data_root / kTrayFolder).string(),
                                           "Pellora", menu, std::move(on_item));
    if (!item)
      return fail(item.error());
    return std::unique_ptr<Tray>(new DesktopTray(std::move(*item)));
  };
}

void prepare_tray() {
  native::StatusItem::warm_up();
}

}  // namespace pellora::system_entry
