/*
 * Turns settings-window requests into controller changes and reports the placement back as
 * controls. A change is checked in full before the first field is written, then applied through
 * `target` and shown at once by jumping the springs. Undoing one copies the placement fields from
 * the saved controller and derives the targets again, so the rest of the live controller, such as
 * its appearance, is kept.
 */
#include "island/window_settings.h"

#include <algorithm>

#include "base/json_record.h"
#include "island/numbers.h"
#include "island/required_field.h"

namespace pellora::island::motion {
namespace {

// The travel of a collapsed side tab with 16 kept free above and below: a work area 875 high and a
// tab of 80 leave 763.
double free_height(const Controller& c) {
  return c.work.height - c.side_length - 32;
}

}  // namespace

// Each case is read into a local first, so a missing or bad field leaves `out` as it was.
Status json_read(const json::Value& value, WindowChange& out) {
  if (!value.is_object())
    return json::mismatch(value, "an object");
  std::string type;
  PL_TRY(read_required(value, "type", type));
  if (type == "size") {
    SizeChange s;
    PL_TRY(read_required(value, "width", s.width));
    PL_TRY(read_required(value, "height", s.height));
    out.change = s;
    return {};
  }
  if (type == "dock") {
    DockChange d;
    PL_TRY(read_required(value, "monitor", d.monitor));
    PL_TRY(read_required(value, "edge", d.edge));
    PL_TRY(read_required(value, "sidePosition", d.side_position));
    out.change = d;
    return {};
  }
  return fail("unknown variant `" + type + "`, expected `size` or `dock`");
}

void json_write(std::string& out, const WindowChange& change) {
  json::Object o;
  if (const auto* s = std::get_if<SizeChange>(&change.change)) {
    o["type"] = "size";
    o["width"] = s->width;
    o["height"] = s->height;
  } else {
    const auto& d = std::get<DockChange>(change.change);
    o["type"] = "dock";
    o["monitor"] = d.monitor;
    o["edge"] = geometry::edge_name(d.edge);
    o["sidePosition"] = d.side_position;
  }
  json::write(out, json::Value(std::move(o)));
}

WindowControls window_controls(const Controller& c) {
  WindowControls w;
  w.memory = c.memory();
  for (const auto& d : c.displays)
    w.monitors.push_back(d.key);
  // With the work area at y 25 and 763 free, a side_y of 422.5 gives (422.5 - 25 - 16) / 763 * 100
  // = 50. The lower limit of 1 avoids dividing by zero or a negative height when the tab does not
  // fit.
  w.side_position =
      std::clamp((c.side_y - c.work.y - 16) / std::max(free_height(c), 1.0) * 100, 0.0, 100.0);
  w.max_width = max_expanded_width(c.work);
  w.max_height = max_expanded_height(c.work);
  return w;
}

Status configure_window(Controller& c, const WindowChange& change) {
  if (c.gesture)
    return fail("请先结束窗口拖动，再修改位置或尺寸");
  if (const auto* s = std::get_if<SizeChange>(&change.change)) {
    // Written so that NaN is refused.
    if (!(s->width >= 320 && s->width <= 640 && s->height >= 280 && s->height <= 720))
      return fail("便笺尺寸超出可用范围");
    c.link_card = false;
    c.expanded_width = s->width;
    c.expanded_height = s->height;
    // A size within the limits can still be too large for this display: 640 on a work area 600
    // wide becomes 568.
    c.normalise_expanded_size();
    if (c.floating) {
      auto& x = c.springs[Spring::x];
      auto& y = c.springs[Spring::y];
      const auto& w = c.work;
      // Pinned again because a larger panel could reach past the work area. The value is written
      // too, as `target` keeps a floating panel at its value.
      x.value = x.target = pin(x.value, w.x + 16, w.x + w.width - c.expanded_width - 16);
      y.value = y.target = pin(y.value, w.y + 16, w.y + w.height - c.expanded_height - 52);
      x.velocity = y.velocity = 0;
    }
    c.target(c.expanded, std::nullopt);
  } else {
    const auto& d = std::get<DockChange>(change.change);
    if (!(d.side_position >= 0 && d.side_position <= 100))
      return fail("侧边位置必须在 0% 至 100% 之间");
    const auto index = placement::find_key(c.displays, d.monitor);
    if (!index)
      return fail("所选屏幕已断开，请重新选择");
    c.link_card = false;
    // Must come before side_y is computed: it replaces `work` and shifts side_y.
    c.select_display(*index);
    c.side_y = c.work.y + 16 + d.side_position * std::max(free_height(c), 0.0) / 100;
    // Passing the edge ends floating and records the new dock, while the island stays expanded or
    // collapsed as it was.
    c.target(c.expanded, d.edge);
  }
  c.link_card = false;
  ++c.window_revision;
  jump_to_targets(c.springs);
  c.applied_frame.reset();
  return {};
}

void restore_window_geometry(Controller& c, const Controller& saved) {
  const std::string key =
      saved.selected < saved.displays.size() ? saved.displays[saved.selected].key : std::string();
  // The saved display may have gone since the copy was taken; the fallback display then takes its
  // place. The saved side_y is assigned afterwards, because selecting a display shifts it.
  c.select_display(placement::find_key(c.displays, key).value_or(c.fallback));
  c.expanded_width = saved.expanded_width;
  c.expanded_height = saved.expanded_height;
  c.side_y = saved.side_y;
  c.edge = saved.edge;
  c.floating = saved.floating;
  c.dock = saved.dock;
  c.window_revision = saved.window_revision;
  const double x = saved.springs[Spring::x].target;
  const double y = saved.springs[Spring::y].target;
  // Set before `target`, which reads these values when the restored panel floats.
  c.springs[Spring::x] = {x, 0, x};
  c.springs[Spring::y] = {y, 0, y};
  c.target(saved.expanded, std::nullopt);
  jump_to_targets(c.springs);
}

}  // namespace pellora::island::motion
