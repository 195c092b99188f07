// Pointer gestures: the native side follows the pointer frame by frame while the button is held,
// moving, resizing, sliding a side tab, detaching and snapping back to an edge on release.
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "island/controller.h"
#include "island/numbers.h"

namespace pellora::island::motion {
namespace {

using geometry::Edge;

// Resize kinds are read letter by letter in gesture_frame, so a new name must use n, s, e and w as
// directions. "move" also contains an e, which is why it is branched off first.
constexpr std::array<std::string_view, 9> kKinds{"move", "n",  "s",  "e", "w",
                                                 "ne",   "nw", "se", "sw"};
constexpr double kClickSlop = 6;   // movement below which a release is a click
constexpr double kSlidePull = 24;  // pull away from a side edge that detaches the tab
constexpr double kDockAbove = 40;  // a docked tab lands this far above the pointer
constexpr double kMaxWidth = 640;
constexpr double kMaxHeight = 720;

// Left and top sides count as inside, right and bottom do not. With displays at 0 to 1440 and 1440
// to 2880, x = 1440 belongs to the second alone.
bool contains(const geometry::Rect& r, double px, double py) {
  return r.x <= px && px < r.x + r.width && r.y <= py && py < r.y + r.height;
}

}  // namespace

// Records the pointer, springs, sizes and display as they stand. Each later frame is computed from
// these start values, so rounding or clamping in one frame does not add up, and cancel_gesture can
// put them back.
Status Controller::start_gesture(const std::string& kind, std::optional<Pointer> pointer) {
  bool known = false;
  for (auto k : kKinds)
    known = known || k == kind;
  if (!known)
    return fail("Unknown gesture");
  // One gesture runs at a time, and a docked island can be moved but not resized.
  if (gesture || (kind != "move" && !floating))
    return fail("Gesture unavailable");
  if (!pointer)
    return fail("Cannot read pointer");
  // The button may be up again by the time the request arrives. That is a success with no gesture
  // begun.
  if (!pointer->held)
    return {};
  Gesture g;
  g.display = displays.at(selected);
  g.kind = kind;
  g.start_x = pointer->x;
  g.start_y = pointer->y;
  g.start = springs;
  g.start_expanded_width = expanded_width;
  g.start_expanded_height = expanded_height;
  g.start_side_y = side_y;
  g.start_floating = floating;
  g.start_expanded = expanded;
  g.start_edge = edge;
  gesture = std::move(g);
  ++transition_id;
  return {};
}

void Controller::gesture_frame(std::optional<Pointer> pointer) {
  if (!gesture)
    return;
  // An unreadable pointer undoes the gesture instead of treating the last position as a drop.
  if (!pointer) {
    cancel_gesture();
    return;
  }
  const Pointer p = *pointer;
  // The display under the pointer is chosen first, so the limits below use its work area. A
  // pointer over no display keeps the current selection.
  if (gesture->kind == "move") {
    for (std::size_t i = 0; i < displays.size(); ++i) {
      if (contains(displays[i].frame, p.x, p.y)) {
        if (i != selected)
          select_display(i);
        break;
      }
    }
  }
  // The gesture is taken out while the frame is worked out. Each path that continues must put it
  // back; leaving it out is what ends it.
  Gesture g = std::move(*gesture);
  gesture.reset();
  const double dx = p.x - g.start_x;
  const double dy = p.y - g.start_y;
  // Movement of (3, 4) is 5 points and still a click; (4, 5) is about 6.4 and a drag. The flag
  // stays set, so returning to the start does not make it a click again.
  if (std::hypot(dx, dy) >= kClickSlop)
    g.moved = true;
  if (!g.moved) {
    if (p.held) {
      gesture = std::move(g);
    } else {
      release(g, p);
    }
    return;
  }

  if (g.kind == "move") {
    // Pull is positive away from the docked edge: on the right edge dx = -30 gives 30, enough to
    // detach. Infinity makes a top-docked island detach as soon as it counts as moved.
    const double pull = g.start_edge == Edge::left    ? dx
                        : g.start_edge == Edge::right ? -dx
                                                      : std::numeric_limits<double>::infinity();
    // The tab slides along its edge while the pull is small and the pointer stays on the starting
    // display; crossing to another display detaches it.
    if (!floating && g.start_edge != Edge::top && pull < kSlidePull &&
        displays[selected].key == g.display.key) {
      const double h = expanded ? expanded_height : side_length;
      const double margin = expanded ? 52 : 16;
      side_y = pin(g.start[Spring::y].value + dy, work.y + 16, work.y + work.height - h - margin);
      springs[Spring::y] = {side_y, 0, side_y};
      if (p.held) {
        gesture = std::move(g);
      } else {
        remember_dock();
      }
      return;
    }
    if (!floating) {
      floating = true;
      target(true, std::nullopt);
    }
    // Written after target, so the island follows the pointer wherever target aimed these springs.
    // Equal value and target leave the spring no distance to travel.
    const double x = g.start[Spring::x].value + dx;
    const double y = g.start[Spring::y].value + dy;
    springs[Spring::x] = {x, 0, x};
    springs[Spring::y] = {y, 0, y};
    snap_edge = placement::snap_edge(frame, snap_edge, p.x, p.y);
  } else {
    const bool west = g.kind.find('w') != std::string::npos;
    const bool east = g.kind.find('e') != std::string::npos;
    const bool north = g.kind.find('n') != std::string::npos;
    const bool south = g.kind.find('s') != std::string::npos;
    const double sx = g.start[Spring::x].value;
    const double sy = g.start[Spring::y].value;
    const double sw = g.start[Spring::width].value;
    const double sh = g.start[Spring::height].value;
    // Room is measured from the side that stays put. Dragging west with sx = 100, sw = 400 and
    // work.x = 0 allows 484. The floor of 320 keeps the maximum from falling below the minimum
    // width.
    const double max_w = west ? std::max(std::min(sx + sw - work.x - 16, kMaxWidth), 320.0)
                              : std::max(std::min(work.x + work.width - sx - 16, kMaxWidth), 320.0);
    const double max_h =
        north ? std::max(std::min(sy + sh - work.y - 16, kMaxHeight), 280.0)
              : std::max(std::min(work.y + work.height - sy - 52, kMaxHeight), 280.0);
    double w = west ? sw - dx : east ? sw + dx : sw;
    double h = north ? sh - dy : south ? sh + dy : sh;
    w = std::min(std::max(w, 320.0), max_w);
    h = std::min(std::max(h, 280.0), max_h);
    // The opposite side stays still even when the size is clamped: sx = 100, sw = 400 and dx = 100
    // give w = 320 and x = 180, so the right side remains at 500.
    const double x = west ? sx + (sw - w) : sx;
    const double y = north ? sy + (sh - h) : sy;
    springs[Spring::x] = {x, 0, x};
    springs[Spring::y] = {y, 0, y};
    springs[Spring::width] = {w, 0, w};
    springs[Spring::height] = {h, 0, h};
    expanded_width = w;
    expanded_height = h;
  }
  if (p.held) {
    gesture = std::move(g);
  } else {
    release(g, p);
  }
}

void Controller::release(const Gesture& g, const Pointer& p) {
  if (!g.moved) {
    // A click opens an island that was collapsed at the press; on an open one it does nothing.
    if (!g.start_expanded && g.kind == "move")
      target(true, std::nullopt);
    return;
  }
  if (g.kind != "move")
    return;
  const auto e = snap_edge;
  snap_edge.reset();
  if (!e) {
    // Dropped away from an edge, it stays floating. The size is normalised before the position
    // limits that depend on it, and only targets change, so the springs carry it back inside the
    // work area.
    normalise_expanded_size();
    springs[Spring::width].target = expanded_width;
    springs[Spring::height].target = expanded_height;
    auto& x = springs[Spring::x].target;
    auto& y = springs[Spring::y].target;
    x = pin(x, work.x + 16, work.x + work.width - expanded_width - 16);
    y = pin(y, work.y + 16, work.y + work.height - expanded_height - 52);
    return;
  }
  side_y = p.y - kDockAbove;
  target(false, e);
}

// Restores the state saved by start_gesture, including display metrics, so the old springs are not
// combined with another display's work area.
void Controller::cancel_gesture() {
  if (!gesture)
    return;
  const Gesture g = std::move(*gesture);
  gesture.reset();
  springs = g.start;
  frame = g.display.frame;
  work = g.display.work;
  scale = g.display.scale;
  notch = g.display.notch;
  // Looked up by key because an index may no longer name the same display; a display that is gone
  // gives the fallback.
  selected = placement::find_key(displays, g.display.key).value_or(fallback);
  side_y = g.start_side_y;
  expanded_width = g.start_expanded_width;
  expanded_height = g.start_expanded_height;
  edge = g.start_edge;
  floating = g.start_floating;
  expanded = g.start_expanded;
  snap_edge.reset();
  applied_frame.reset();
  ++transition_id;
}

}  // namespace pellora::island::motion
