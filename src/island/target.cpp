// Targets, display selection and display changes of the controller.
#include <algorithm>

#include "island/controller.h"
#include "island/numbers.h"

namespace pellora::island::motion {
namespace {

using geometry::Edge;

constexpr double kSideInset = 16;        // a side tab keeps this far from the work area's top
constexpr double kBottomCollapsed = 16;  // bottom margin of a collapsed side tab
constexpr double kBottomExpanded = 52;   // bottom margin of an expanded panel (room for controls)
constexpr double kReturnSideY = 160;     // a returning tab without a remembered dock

}  // namespace

// The material wins over the setting: glass is dark and liquid is light whatever the user chose.
// The system theme counts only when the setting is neither light nor dark.
Theme effective_theme(Material requested, ThemeSetting setting, Theme system) {
  if (requested == Material::glass)
    return Theme::dark;
  if (requested == Material::liquid)
    return Theme::light;
  if (setting == ThemeSetting::light)
    return Theme::light;
  if (setting == ThemeSetting::dark)
    return Theme::dark;
  return system;
}

// A work area 500 wide allows 468, while one 300 wide still gives 320, so the minimum size wins
// over fitting the display.
double max_expanded_width(const geometry::Rect& work) {
  return std::clamp(work.width - 32, 320.0, 640.0);
}

double max_expanded_height(const geometry::Rect& work) {
  return std::clamp(work.height - 68, 280.0, 720.0);
}

void Controller::normalise_expanded_size() {
  expanded_width = std::min(std::max(expanded_width, 320.0), max_expanded_width(work));
  expanded_height = std::min(std::max(expanded_height, 280.0), max_expanded_height(work));
}

// Derives every spring target from the placement fields. Spring values stay untouched, so the
// change animates unless the caller jumps to the targets. Passing an edge docks the island there
// and records that dock; collapsing always ends floating.
void Controller::target(bool expand, std::optional<Edge> to) {
  if (!to && !expand && floating) {
    const auto found = dock ? placement::find_match(displays, dock->monitor) : std::nullopt;
    // A floating panel that collapses returns to its dock's display, or to the top of the fallback
    // display. The display is selected first because select_display shifts side_y, which is then
    // overwritten.
    select_display(found.value_or(fallback));
    if (found) {
      edge = edge_of(dock->edge);
      side_y = dock->side_y;
    } else {
      edge = Edge::top;
      side_y = work.y + kReturnSideY;
    }
    remember_dock();
  }
  if (to) {
    edge = *to;
    floating = false;
  }
  expanded = expand;
  if (!expand)
    floating = false;
  normalise_expanded_size();
  if (to)
    remember_dock();

  double w = 0;
  double h = 0;
  if (expanded) {
    w = expanded_width;
    // Docked at the top, the panel grows by the camera housing: 480 with a 32 high notch becomes
    // 512.
    h = expanded_height + (!floating && edge == Edge::top ? notch.height : 0);
  } else if (edge != Edge::top) {
    w = link_card ? 300 : compact_height;
    h = link_card ? 80 : side_length;
  } else {
    // Leaves 144 beside the camera housing in total: a compact width of 248 with a 200 wide notch
    // gives 344.
    w = std::max(compact_width, notch.width + 144);
    h = link_card ? compact_height + notch.height : std::max(compact_height, notch.height);
  }

  double x = 0;
  double y = 0;
  double weights[3] = {0, 0, 0};  // top, left, right
  if (floating) {
    // The target becomes the current value, so a floating panel stays put. Callers that move it
    // must write the value before calling.
    x = springs[Spring::x].value;
    y = springs[Spring::y].value;
  } else if (edge == Edge::top) {
    x = frame.x + (frame.width - w) / 2;
    y = frame.y;
    weights[0] = 1;
  } else {
    const double margin = expanded ? kBottomExpanded : kBottomCollapsed;
    const double low = work.y + kSideInset;
    // Only the target is pinned. side_y keeps its value, so a panel pushed up by the larger
    // expanded margin collapses back to the tab's own place.
    y = pin(side_y, low, work.y + work.height - h - margin);
    x = edge == Edge::left ? frame.x : frame.x + frame.width - w;
    weights[edge == Edge::left ? 1 : 2] = 1;
  }
  springs[Spring::x].target = x;
  springs[Spring::y].target = y;
  springs[Spring::width].target = w;
  springs[Spring::height].target = h;
  springs[Spring::openness].target = expanded ? 1 : 0;
  springs[Spring::top].target = weights[0];
  springs[Spring::left].target = weights[1];
  springs[Spring::right].target = weights[2];
  ++transition_id;
}

void Controller::select_display(std::size_t index) {
  if (index >= displays.size())
    return;
  const auto& d = displays[index];
  // Keeps the distance from the top of the display: 300 on a frame at y 0 becomes 1380 on one at y
  // 1080. This must run before `frame` is replaced.
  side_y += d.frame.y - frame.y;
  frame = d.frame;
  work = d.work;
  scale = d.scale;
  notch = d.notch;
  selected = index;
  snap_edge.reset();
  applied_frame.reset();
}

// An empty or unchanged list is ignored. Otherwise the old key, frame and targets are read before
// the list is replaced, since the new placement is worked out from them, and the result is shown
// without animation.
void Controller::reconcile_displays(placement::Displays list, std::size_t fallback_index) {
  if (list == displays || list.empty())
    return;
  cancel_gesture();
  const std::string previous_key = selected < displays.size() ? displays[selected].key : "";
  const geometry::Rect old_frame = frame;
  const double old_x = springs[Spring::x].target;
  const double old_y = springs[Spring::y].target;
  // The dock moves with its display, by the change in that display's frame y, and is dropped when
  // the display has no match in the new list.
  if (dock) {
    const auto before = placement::find_match(displays, dock->monitor);
    const auto after = placement::find_match(list, dock->monitor);
    if (!after) {
      dock.reset();
    } else if (before) {
      dock->side_y += list[*after].frame.y - displays[*before].frame.y;
    }
  }
  displays = std::move(list);
  fallback = std::min(fallback_index, displays.size() - 1);
  monitor_labels.clear();
  for (const auto& d : displays)
    monitor_labels.push_back(placement::monitor_label(d));

  // The display is selected again even when its key is still present, because its frame, work area
  // or notch may have changed.
  if (const auto same = placement::find_key(displays, previous_key)) {
    select_display(*same);
  } else {
    select_display(fallback);
    edge = Edge::top;
  }
  normalise_expanded_size();
  if (floating) {
    auto& cx = springs[Spring::x];
    auto& cy = springs[Spring::y];
    // Keeps the offset within the display: a panel at x 2020 on a frame at 1920 goes to 100 on a
    // frame at 0, before pinning to the work area. Value and target are both set because `target`
    // reads the value.
    cx.value = cx.target =
        pin(old_x - old_frame.x + frame.x, work.x + 16, work.x + work.width - expanded_width - 16);
    cy.value = cy.target = pin(old_y - old_frame.y + frame.y, work.y + 16,
                               work.y + work.height - expanded_height - kBottomExpanded);
    cx.velocity = cy.velocity = 0;
  }
  target(expanded, std::nullopt);
  jump_to_targets(springs);
}

WindowMemory Controller::memory() const {
  WindowMemory m;
  m.monitor = selected < displays.size() ? displays[selected].key : "";
  m.edge = geometry::edge_name(edge);
  m.floating = floating;
  // Targets are stored rather than values, so a save during an animation records the place of
  // rest.
  m.x = springs[Spring::x].target;
  m.y = springs[Spring::y].target;
  m.width = expanded_width;
  m.height = expanded_height;
  m.side_y = side_y;
  m.dock = dock;
  return m;
}

void Controller::remember_dock() {
  const std::string key = selected < displays.size() ? displays[selected].key : "";
  dock = DockMemory{key, stored_edge(edge), side_y};
}

bool Controller::active() const {
  return gesture.has_value() || springs_active(springs);
}

void Controller::step(double dt) {
  feedback.step(dt);
  step_springs(springs, tuning, dt);
}

}  // namespace pellora::island::motion
