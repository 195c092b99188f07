/*
 * Connects the stored appearance to the island that draws it. A command's record is converted by
 * `island_appearance` on the command's thread, then applied in a step that `apply_on_main` carries
 * to the main thread and waits for. At start-up the same conversion serves the record read through
 * the store's runner. In the other direction, `follow_island_backdrop` passes the island's light
 * or dark state on to the other windows.
 */
#include "app/appearance_wiring.h"

#include <future>
#include <memory>

#include "clipboard_history/window.h"
#include "search_window/search_window.h"
#include "storage/appearance_icon_commands.h"
#include "storage/icon_library_commands.h"

namespace pellora::app {
namespace {

namespace motion = island::motion;
namespace appearance = storage::appearance;

// Black is both a case of its own and the answer for a value outside the enum, so the text is
// never empty.
std::string material_text(motion::Material material) {
  switch (material) {
    case motion::Material::glass:
      return "glass";
    case motion::Material::liquid:
      return "liquid";
    case motion::Material::black:
      break;
  }
  return "black";
}

motion::ThemeSetting theme_setting(storage::Theme theme) {
  switch (theme) {
    case storage::Theme::system:
      return motion::ThemeSetting::system;
    case storage::Theme::light:
      return motion::ThemeSetting::light;
    case storage::Theme::dark:
      break;
  }
  return motion::ThemeSetting::dark;
}

}  // namespace

motion::Appearance island_appearance(const appearance::Appearance& record) {
  return {.material = record.material,
          .opacity = record.opacity,
          .theme = theme_setting(record.theme),
          .compact_width = record.compact_width,
          .compact_height = record.compact_height,
          .side_length = record.side_length,
          .animations = record.animations,
          .animation_speed = record.animation_speed};
}

Status apply_on_main(MainQueue& main, const std::function<Status()>& step) {
  // Run directly here: waiting for a posted job would block the very thread that has to run it.
  if (main.on_main_thread())
    return step();
  // Only the posted job owns the promise, so a job dropped unrun breaks it instead of leaving
  // this thread waiting.
  auto promise = std::make_shared<std::promise<Status>>();
  // The future must be taken before the promise is moved into the job, which leaves this pointer
  // empty.
  auto done = promise->get_future();
  main.post([promise = std::move(promise), step] { promise->set_value(step()); });
  try {
    // Returns the step's own Status once it has run. If the job is destroyed unrun, its promise
    // goes with it and `get` throws the future_error caught below.
    return done.get();
  } catch (const std::future_error&) {
    return fail(kApplyInterrupted);
  }
}

// An error in `layout` isn't passed on: it gives the same kMaterialNotReady as a layout without a
// motion report.
Result<appearance::MaterialStatus> material_status(const Result<motion::Layout>& layout) {
  if (!layout || !layout->motion)
    return fail(kMaterialNotReady);
  const motion::Info& info = *layout->motion;
  return appearance::MaterialStatus{.effective_material = material_text(info.material),
                                    .requested_material = material_text(info.requested_material),
                                    .fallback = info.fallback};
}

// The road, the island and the desktop are dereferenced here and kept by reference in the
// handlers, so they must exist before this call and outlive the commands.
void register_appearance_commands(Services& services) {
  storage::Road& road = *services.store_road;
  motion::Motion& island = *services.motion;
  native::Desktop& desktop = *services.desktop;
  appearance::register_commands(
      services.commands, road,
      [&island, &desktop](const appearance::Appearance& record, bool reselect) {
        const motion::Appearance values = island_appearance(record);
        // The step captures `values` and `reselect` by reference. That holds because
        // `apply_on_main` returns only after the step has run or its job has been dropped.
        return apply_on_main(desktop, [&]() -> Status {
          // Checked inside the step, on the main thread, right before the appearance is applied.
          if (!island.main_window_exists())
            return fail(kNoMainWindow);
          return island.apply_appearance(values, reselect);
        });
      });
  appearance::register_icon_commands(services.commands, road, services.import_slot);
  appearance::register_theme_command(
      services.commands, [&desktop](std::string_view label) { return desktop.theme(label); });
  appearance::register_material_command(services.commands,
                                        [&island] { return material_status(island.layout()); });
  storage::icon_library::register_commands(services.commands, road, services.import_slot);
}

std::optional<motion::Appearance> startup_appearance(Services& services) {
  auto record = appearance::step(*services.store_road, [](storage::Repository& repo) {
    return appearance::current_appearance(repo);
  });
  if (!record)
    return std::nullopt;
  return island_appearance(*record);
}

void follow_island_backdrop(Services& services, bool light) {
  // Kept as well as passed on, because `start_clipboard_window` reads it for a window made after
  // this change.
  services.island_light = light;
  if (services.search)
    services.search->restyle();
  if (services.clipboard_window)
    services.clipboard_window->backdrop_changed(light);
  // The preview's card asks for its material again.
  if (services.desktop && services.desktop->has_window("preview"))
    services.desktop->emit("preview-material-dirty", "null");
}

}  // namespace pellora::app
