#include "island/snapshot.h"

namespace pellora::island::motion {

Snapshot take_snapshot(const Controller& c) {
  Snapshot s{c};
  s.controller.cancel_gesture();
  jump_to_targets(s.controller.springs);
  return s;
}

Controller restored(const Controller& current, const Snapshot& snapshot,
                    placement::Displays displays) {
  const Controller& base = snapshot.controller.window_revision == current.window_revision
                               ? snapshot.controller
                               : current;
  Controller c = base;
  c.clock_epoch = current.clock_epoch + 1;
  c.transition_id = current.transition_id + 1;
  c.clock_running = false;
  c.hidden = current.hidden;
  c.applied_frame.reset();
  c.requested_material = current.requested_material;
  c.theme_setting = current.theme_setting;
  c.theme = current.theme;
  c.opacity = current.opacity;
  c.tuning = current.tuning;
  c.compact_width = current.compact_width;
  c.compact_height = current.compact_height;
  c.side_length = current.side_length;
  c.material_generation = current.material_generation;
  c.reconcile_displays(std::move(displays), 0);
  const bool sizes = c.compact_width != base.compact_width ||
                     c.compact_height != base.compact_height || c.side_length != base.side_length;
  if (sizes && !c.expanded)
    c.target(false, std::nullopt);
  return c;
}

bool set_link_card(Controller& c, bool show) {
  const bool side = c.edge != geometry::Edge::top;
  const bool wanted = show && !c.floating && (side || c.notch.height > 0);
  if (wanted == c.link_card)
    return false;
  c.link_card = wanted;
  c.target(c.expanded, std::nullopt);
  return true;
}

}  // namespace pellora::island::motion
