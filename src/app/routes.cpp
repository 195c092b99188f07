/*
 * Works out a window's query string, title, size and stacking from its label, section and launch
 * arguments. The route builder first settles three facts, normal mode, island and lab level, and
 * later choices build on these and the label. No label is refused: an unfamiliar one ends with the
 * 520 by 520 default and the preview title.
 */
#include "app/routes.h"

namespace pellora::app {

namespace {

// Sets the settings window's root attributes before any style sheet paints.
constexpr const char* kSettingsDocumentScript = R"JS((() => {
  const apply = () => {
    const root = document.documentElement;
    if (!root) return false;
    root.dataset.platform = 'linux';
    root.dataset.window = 'settings';
    root.dataset.theme = 'light';
    return true;
  };
  if (apply()) return;
  const watch = new MutationObserver(() => {
    if (apply()) watch.disconnect();
  });
  watch.observe(document, { childList: true });
})();)JS";

// Replaces the size set earlier by the caller; the 1 by 1 minimum leaves room to shrink the window
// later.
void floating(native::WindowSpec& window_spec, int width, int height) {
  window_spec.floating = true;
  window_spec.width = width;
  window_spec.height = height;
  window_spec.min_width = 1;
  window_spec.min_height = 1;
}

// The level counts only for a lab island, where 3 gives "POC-03"; the last line also serves labels
// not tested above it.
std::string title(std::string_view label, bool normal, bool island, int level) {
  if (label == "main") {
    if (normal)
      return "Pellora · POC-06";
    return island ? "Pellora · POC-0" + std::to_string(level) : "Pellora · 工程样例";
  }
  if (label == "settings")
    return normal ? "Pellora · 设置" : "Pellora · 设置权限实验";
  if (label == "search")
    return "Pellora · 搜索";
  if (label == "clipboard")
    return "Pellora · 剪贴板历史";
  return normal ? "Pellora · 图片预览" : "Pellora · 预览权限实验";
}

}  // namespace

// Tests run from the highest level down, so "--poc-04" together with "--poc-03" gives 4; no match
// gives 1.
int island_level(shell::Args args) {
  if (shell::island_lifecycle_enabled(args))
    return 5;
  if (shell::has_argument(args, "--poc-04"))
    return 4;
  if (shell::has_argument(args, "--poc-03"))
    return 3;
  if (shell::island_motion_enabled(args))
    return 2;
  return 1;
}

Route window_route(std::string_view label, std::string_view section, shell::Args args) {
  const bool normal = shell::normal_mode(args);
  const bool island = label == "main" && shell::island_enabled(args);
  // Zero marks anything but a lab island, which keeps the level tests below false.
  const int level = island && !normal ? island_level(args) : 0;
  std::string extra;
  if (island) {
    extra = normal ? (shell::has_argument(args, "--poc-06") ? "&poc=06" : "&poc=09")
                   : "&poc=0" + std::to_string(level);
  } else if (label == "preview" && normal) {
    extra = "&preview=1";
  } else if (label == "settings" && !normal) {
    extra = "&lab=1";
  }
  std::string load;
  if (island && (normal || level == 5) && shell::has_argument(args, "--standard-load")) {
    load = "&load=standard";
  }

  Route route;
  route.island = island;
  native::WindowSpec& window_spec = route.window_spec;
  window_spec.label = std::string(label);
  // A level 5 lab island with "--standard-load" and section "appearance" gets
  // "index.html?window=main&poc=05&section=appearance&load=standard".
  window_spec.route =
      "index.html?window=" + window_spec.label + extra + "&section=" + std::string(section) + load;
  window_spec.title = title(label, normal, island, level);
  // Defaults, kept by the settings window; the floating branches below overwrite them.
  window_spec.width = label == "settings" ? 900 : label == "preview" ? 800 : 520;
  window_spec.height = label == "settings" ? 650 : label == "preview" ? 600 : 520;
  if (island) {
    floating(window_spec, 280, 48);
    window_spec.centred = false;
    // True only at lab levels 1 and 2; the factory installs the native drop target when this is
    // false in normal mode.
    window_spec.view_drops = !(normal || level >= 3);
  } else if (label == "search") {
    floating(window_spec, 500, 380);
  } else if (label == "clipboard") {
    floating(window_spec, 372, 440);
    // Its page loads at the first hot key; until then the window holds none.
    window_spec.load_later = true;
  } else if (label == "preview" && normal) {
    // The page sizes the window to its card; it starts as small as the smallest card.
    floating(window_spec, 184, 104);
  } else if (label == "settings" && normal) {
    window_spec.settings_frame = true;
    window_spec.background = std::array<std::uint8_t, 4>{248, 248, 250, 255};
    window_spec.document_script = kSettingsDocumentScript;
  }
  // Above the desktop's status windows: the island lowest, the clipboard history highest.
  if (window_spec.floating) {
    window_spec.level = label == "search"      ? 28
                        : label == "preview"   ? 29
                        : label == "clipboard" ? 30
                                               : 27;
  }
  // In normal mode the island takes keys only when it asks for them.
  window_spec.accepts_key = !(normal && label == "main");
  const bool owner_shows = (normal && (label == "settings" || label == "preview")) ||
                           label == "search" || label == "clipboard" ||
                           (label == "main" && shell::island_motion_enabled(args));
  // In lab mode the factory therefore shows settings and preview itself, and main when island
  // motion is off.
  route.shown = !owner_shows;
  return route;
}

}  // namespace pellora::app
