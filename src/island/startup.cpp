/*
 * Builds a resting controller from the displays and either an earlier controller or stored values,
 * and later applies new appearance values to a live one. Fields are filled first and `target` then
 * derives the spring targets from them, so placement and sizes must be set before that call. A
 * start ends with a jump to the targets, while an appearance change lets the springs run unless
 * animations are off or the island is hidden.
 */
#include "island/startup.h"

#include <algorithm>
#include <cmath>

#include "island/numbers.h"

namespace pellora::island::motion {
namespace {

using geometry::Edge;

// The effective theme and the reduced-motion flag are left to the callers, because both also
// depend on system settings.
void take_appearance(Controller& c, const Appearance& a) {
  c.requested_material = material_from_text(a.material);
  c.opacity = a.opacity;
  c.compact_width = a.compact_width;
  c.compact_height = a.compact_height;
  c.side_length = a.side_length;
  c.theme_setting = a.theme;
  c.tuning.animations = a.animations;
  c.tuning.animation_speed = a.animation_speed;
}

Edge edge_from_text(const std::string& text) {
  if (text == "left")
    return Edge::left;
  if (text == "right")
    return Edge::right;
  return Edge::top;
}

}  // namespace

Result<Controller> start_controller(const StartInput& in) {
  if (in.displays.empty())
    return fail("没有可用显示器");
  Controller c;
  if (in.previous) {
    const Controller& p = *in.previous;
    c.requested_material = p.requested_material;
    c.theme_setting = p.theme_setting;
    c.opacity = p.opacity;
    c.compact_width = p.compact_width;
    c.compact_height = p.compact_height;
    c.side_length = p.side_length;
    c.tuning = p.tuning;
    c.clock_epoch = p.clock_epoch + 1;
    c.material_generation = p.material_generation;
  } else {
    take_appearance(c, in.appearance.value_or(Appearance{}));
  }
  c.tuning.reduced_motion =
      (in.previous && in.previous->tuning.reduced_motion) || in.system_reduced_motion;

  const std::optional<WindowMemory> memory = in.previous ? std::nullopt : in.memory;
  const auto remembered =
      memory ? placement::find_match(in.displays, memory->monitor) : std::nullopt;
  const std::size_t selected = remembered.value_or(0);
  const auto& d = in.displays[selected];
  const double width = std::min(d.work.width - 32, 440.0);
  const double height = std::min(d.work.height - 68, 480.0);
  // The negated comparisons also refuse NaN. The work area must be at least 352 by 348, since 352
  // - 32 = 320 and 348 - 68 = 280.
  if (!(width >= 320) || !(height >= 280))
    return fail("Display work area too small for POC-02");

  c.displays = in.displays;
  for (const auto& each : c.displays)
    c.monitor_labels.push_back(placement::monitor_label(each));
  c.selected = selected;
  c.fallback = 0;
  c.frame = d.frame;
  c.work = d.work;
  c.scale = d.scale;
  c.notch = d.notch;
  c.expanded_width = width;
  c.expanded_height = height;
  c.side_y = d.frame.y + (d.frame.height - height) / 2;
  c.hidden = in.hidden;
  c.clock_start = in.now;
  c.theme = effective_theme(c.requested_material, c.theme_setting, in.system_theme);

  if (memory) {
    const auto& w = c.work;
    c.expanded_width = std::max(std::min(memory->width, w.width - 32), 320.0);
    c.expanded_height = std::max(std::min(memory->height, w.height - 68), 280.0);
    if (remembered) {
      c.side_y = memory->side_y;
      c.edge = edge_from_text(memory->edge);
      // A memory without a dock gets one from its own edge and side_y, so that a floating panel
      // still has a place to collapse to.
      c.dock = memory->dock ? *memory->dock : DockMemory{d.key, stored_edge(c.edge), c.side_y};
    } else {
      c.dock = memory->dock;
      c.edge = Edge::top;
    }
    c.floating = memory->floating;
    const double x = pin(memory->x, w.x + 16, w.x + w.width - c.expanded_width - 16);
    const double y = pin(memory->y, w.y + 16, w.y + w.height - c.expanded_height - 52);
    // For a floating panel `target` reads the position from the spring values, so they must be set
    // before it runs. With agent_start a floating memory collapses to its dock instead.
    c.springs[Spring::x] = {x, 0, x};
    c.springs[Spring::y] = {y, 0, y};
    c.target(c.floating && !in.agent_start, std::nullopt);
  } else {
    c.target(false, Edge::top);
  }
  jump_to_targets(c.springs);
  return c;
}

Result<bool> apply_appearance(Controller& c, const Appearance& a, bool force, Theme system_theme) {
  const Material material = material_from_text(a.material);
  if (!(std::isfinite(a.opacity) && a.opacity >= 0.82 && a.opacity <= 1))
    return fail("背景覆盖度必须在 82% 至 100% 之间");
  const Theme theme = effective_theme(material, a.theme, system_theme);
  // The effective theme is compared as well, so a changed system theme counts when the setting
  // follows the system.
  const bool same = c.theme_setting == a.theme && c.theme == theme &&
                    c.requested_material == material && c.opacity == a.opacity &&
                    c.compact_width == a.compact_width && c.compact_height == a.compact_height &&
                    c.side_length == a.side_length && c.tuning.animations == a.animations &&
                    c.tuning.animation_speed == a.animation_speed;
  if (same && !force)
    return false;
  const bool sizes = c.compact_width != a.compact_width || c.compact_height != a.compact_height ||
                     c.side_length != a.side_length;
  take_appearance(c, a);
  c.theme = theme;
  // While expanded or in a gesture the new compact sizes are only stored; a later collapsing
  // `target` call uses them.
  if (sizes && !c.expanded && !c.gesture)
    c.target(false, std::nullopt);
  // Turning animations off in mid-motion lands the springs here instead of at the next step.
  if (!c.tuning.animations || c.hidden)
    jump_to_targets(c.springs);
  return true;
}

}  // namespace pellora::island::motion
