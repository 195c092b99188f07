#include "native/status_item.h"

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "base/shared_library.h"

namespace pellora::native {

namespace {

struct Indicator {
  decltype(&::app_indicator_new_with_path) new_with_path;
  decltype(&::app_indicator_set_title) set_title;
  decltype(&::app_indicator_set_menu) set_menu;
  decltype(&::app_indicator_set_status) set_status;
};

// The indicator's library and the menu libraries it brings take longer to map than anything else
// the host links, so it is opened when the item is made, or ahead of that by warm_up(), not
// before the program starts. Null when it is missing or too old.
const Indicator* indicator() {
  static const Indicator* const loaded = []() -> const Indicator* {
    static Indicator table{};
    SharedLibrary lib("libayatana-appindicator3.so.1");
    lib.resolve("app_indicator_new_with_path", table.new_with_path);
    lib.resolve("app_indicator_set_title", table.set_title);
    lib.resolve("app_indicator_set_menu", table.set_menu);
    lib.resolve("app_indicator_set_status", table.set_status);
    if (auto kept = lib.keep(); !kept) {
      std::fprintf(stderr, "pellora: %s\n", kept.error().c_str());
      return nullptr;
    }
    return &table;
  }();
  return loaded;
}

constexpr const char* kIconName = "pellora-tray";

// Without a status notifier host the indicator falls back to a GtkStatusIcon, which adds the
// icon folder to the default icon theme by a search that reads past the end of the theme's path
// list until it meets the folder or a word that is not zero. Having the folder in the list
// already ends that search inside the list. The indicator compares the folder's resolved form,
// so that is the form given to both.
std::string add_icon_search_path(const std::string& icon_dir) {
  std::error_code error;
  auto resolved = std::filesystem::canonical(icon_dir, error);
  std::string dir = error ? icon_dir : resolved.string();
  GtkIconTheme* theme = gtk_icon_theme_get_default();
  if (theme == nullptr)
    return dir;
  gchar** paths = nullptr;
  gint count = 0;
  gtk_icon_theme_get_search_path(theme, &paths, &count);
  bool present = false;
  for (gint i = 0; i < count && !present; ++i)
    present = dir == paths[i];
  g_strfreev(paths);
  if (!present)
    gtk_icon_theme_append_search_path(theme, dir.c_str());
  return dir;
}

}  // namespace

struct StatusItem::State {
  const Indicator* api = nullptr;
  AppIndicator* indicator = nullptr;
  GtkWidget* menu = nullptr;
  std::map<std::string, GtkWidget*, std::less<>> items;
  std::function<void(std::string_view)> on_item;
  std::vector<std::unique_ptr<std::string>> ids;  // handed to the item signals
};

Result<std::unique_ptr<StatusItem>> StatusItem::create(
    std::string_view id, const std::string& icon_dir, std::string_view tooltip,
    const std::vector<StatusMenuItem>& items,
    std::function<void(std::string_view item_id)> on_item) {
  const Indicator* api = indicator();
  if (api == nullptr)
    return fail("cannot load the status item's library");
  const std::string theme_dir = add_icon_search_path(icon_dir);
  auto state = std::make_unique<State>();
  state->api = api;
  state->on_item = std::move(on_item);
  state->indicator =
      api->new_with_path(std::string(id).c_str(), kIconName,
                         APP_INDICATOR_CATEGORY_APPLICATION_STATUS, theme_dir.c_str());
  if (state->indicator == nullptr)
    return fail("cannot create the status item");
  api->set_title(state->indicator, std::string(tooltip).c_str());
  state->menu = gtk_menu_new();
  for (const auto& item : items) {
    GtkWidget* widget = gtk_menu_item_new_with_label(item.text.c_str());
    state->ids.push_back(std::make_unique<std::string>(item.id));
    g_object_set_data(G_OBJECT(widget), "pellora-state", state.get());
    g_signal_connect(widget, "activate", G_CALLBACK(+[](GtkMenuItem* self, gpointer data) {
                       auto* s =
                           static_cast<State*>(g_object_get_data(G_OBJECT(self), "pellora-state"));
                       auto handler = s->on_item;
                       if (handler)
                         handler(*static_cast<std::string*>(data));
                     }),
                     state->ids.back().get());
    gtk_menu_shell_append(GTK_MENU_SHELL(state->menu), widget);
    state->items.emplace(item.id, widget);
  }
  gtk_widget_show_all(state->menu);
  api->set_menu(state->indicator, GTK_MENU(state->menu));
  api->set_status(state->indicator, APP_INDICATOR_STATUS_ACTIVE);
  return std::unique_ptr<StatusItem>(new StatusItem(std::move(state)));
}

void StatusItem::warm_up() {
  (void)indicator();
}

StatusItem::StatusItem(std::unique_ptr<State> state) : state_(std::move(state)) {}

StatusItem::~StatusItem() {
  state_->api->set_status(state_->indicator, APP_INDICATOR_STATUS_PASSIVE);
  g_object_unref(state_->indicator);
}

void StatusItem::set_text(std::string_view item_id, std::string_view text) {
  auto it = state_->items.find(item_id);
  if (it != state_->items.end())
    gtk_menu_item_set_label(GTK_MENU_ITEM(it->second), std::string(text).c_str());
}

}  // namespace pellora::native
