// The lab's first island level: the island laid out from its resting sizes, without springs,
// on a chosen monitor. Normal runs never come here.
#include <algorithm>

#include "base/json_record.h"
#include "island/motion.h"
#include "island/spring.h"
#include "native/surfaces.h"

namespace pellora::island::motion {

Result<Layout> Motion::present_prototype(geometry::Edge edge, bool expanded,
                                         std::optional<std::uint64_t> monitor) {
  auto list = native::displays(desktop_);
  if (!list)
    return fail(list.error());
  const std::uint64_t chosen = monitor.value_or(0);
  if (chosen >= list->size())
    return fail("Monitor unavailable; select an attached monitor");
  // The chosen monitor first: a new controller settles on the first display.
  std::rotate(list->begin(), list->begin() + static_cast<std::ptrdiff_t>(chosen),
              list->begin() + static_cast<std::ptrdiff_t>(chosen) + 1);
  StartInput in;
  in.displays = std::move(*list);
  in.system_theme = system_theme();
  auto c = start_controller(in);
  if (!c)
    return fail("Display is too small for this POC sample; collapse it first");
  c->target(expanded, edge);
  jump_to_targets(c->springs);

  Locked lock(*this);
  auto shown =
      present(*c, true, Preferences::from_bits(::pellora::native::preferences()), surface_);
  if (!shown)
    return fail(shown.error());
  Layout layout = std::move(*shown->layout);
  layout.motion.reset();
  {
    std::lock_guard island(layout_mutex_);
    layout.generation = layout_ ? layout_->generation + 1 : 1;
  }
  publish(layout);
  prototype_ = Placement{edge, expanded, monitor};
  return layout;
}

void Motion::scale_changed(bool motion_enabled) {
  if (motion_enabled) {
    desktop_.post([this] {
      if (auto done = refresh_displays(); !done)
        events_.emit("island-error", json::to_text(done.error()));
    });
    return;
  }
  if (!prototype_)
    return;
  const Placement last = *prototype_;
  if (auto placed = present_prototype(last.edge, last.expanded, last.monitor); !placed)
    events_.emit("island-error", json::to_text(placed.error()));
}

}  // namespace pellora::island::motion
