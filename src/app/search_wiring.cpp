#include "app/search_wiring.h"

#include <memory>
#include <thread>

#include "app/window_factory.h"
#include "island/bridge.h"
#include "native/surfaces.h"
#include "search_window/commands.h"

namespace pellora::app {

namespace {

// The plane behind the search panel, inset like the panel; the margin around it lets clicks
// through. Only the solid material exists here.
// `placed` is the size just asked for: the window manager may not have applied it yet. The plane
// takes the island's theme, as the clipboard window's does.
Result<std::string> search_material(native::Desktop& desktop, native::Rect placed, bool light) {
  const double inset = search_window::kPanelInset;
  native::Plane plane;
  plane.id = 0;
  plane.light = light;
  plane.x = inset;
  plane.y = inset;
  plane.width = std::max(1.0, placed.width - 2 * inset);
  plane.height = std::max(1.0, placed.height - 2 * inset);
  plane.radius = 16;
  plane.shadow = 0.15;
  auto kind = native::set_planes(desktop, search_window::kLabel, {plane});
  if (!kind)
    return fail(kind.error());
  return std::string("black");
}

}  // namespace

void connect_search_window(Services& services) {
  native::Desktop& desktop = *services.desktop;
  search_window::Desk desk;
  // The size last placed, which the plane follows.
  auto placed = std::make_shared<native::Rect>();
  desk.main = &desktop;
  desk.exists = [&desktop](std::string_view label) { return desktop.has_window(label); };
  desk.create = [&services] { return create_window_route(services, "search", "appearance"); };
  desk.bounds = [&desktop](std::string_view label) { return desktop.bounds(label); };
  desk.displays = [&desktop] { return island::native::displays(desktop); };
  desk.move = [&desktop, placed](native::Rect rect) -> Status {
    PL_TRY(desktop.place(search_window::kLabel, rect));
    *placed = rect;
    return {};
  };
  desk.show_and_focus = [&desktop]() -> Status {
    PL_TRY(desktop.show(search_window::kLabel));
    return desktop.focus(search_window::kLabel);
  };
  desk.hide = [&desktop] { return desktop.hide(search_window::kLabel); };
  desk.focused = [&desktop](std::string_view label) { return desktop.focused(label); };
  desk.emit = [&desktop](std::string_view label, std::string_view name, std::string payload) {
    if (label.empty())
      desktop.emit(name, std::move(payload));
    else
      desktop.emit_to(label, name, std::move(payload));
  };
  desk.island_expanded = [&services] { return services.motion && services.motion->expanded(); };
  desk.island_hidden = [&services] { return services.lifecycle && services.lifecycle->hidden(); };
  // Not "lifecycle-focus": the island view puts the focus back where it was before the search,
  // on "search-return-focus", rather than on its editor.
  desk.focus_main = [&services]() -> Status {
    if (!services.motion)
      return fail("Motion not initialized");
    return services.motion->focus_main("search-focus-restored");
  };
  desk.material = [&services, placed] {
    return search_material(*services.desktop, *placed, services.island_light);
  };
  desk.later = [&services](std::chrono::milliseconds delay, std::function<void()> job) {
    services.pool.run([&services, delay, job = std::move(job)]() mutable {
      std::this_thread::sleep_for(delay);
      services.desktop->post(std::move(job));
    });
  };
  services.search = std::make_unique<search_window::SearchWindow>(std::move(desk));
  search_window::register_commands(services.commands, *services.search);
}

void join_search_to_lifecycle(Services& services, island::lifecycle::Neighbours& neighbours) {
  neighbours.dismiss_search = [&services]() -> Status {
    return services.search ? services.search->dismiss(true, false) : Status{};
  };
  neighbours.search_visible = [&services] { return services.search && services.search->active(); };
  neighbours.search_outside = [&services] {
    if (services.search)
      (void)services.search->outside(false, services.search->session());
  };
}

}  // namespace pellora::app
