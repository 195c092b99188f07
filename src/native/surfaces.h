// What the island and its neighbour windows need of the desktop beyond plain windows: the
// screens, material planes drawn behind a floating window's view (which also shape where it
// takes clicks), the pointer, the system's motion and contrast settings, and one frame clock.
//
// Main thread only, like every window operation. Names no toolkit type.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "native/desktop.h"

namespace pellora::native {

// One screen, in points; the primary screen comes first and has its top-left at the origin.
struct Screen {
  std::string name;       // the monitor's model, else its maker, else "Display"
  std::uint32_t tag = 0;  // stable across launches for the same monitor on the same port
  double scale = 1;
  Rect frame;
  Rect work;  // without panels
};
// Fails off the main thread with "显示器查询需要主线程", without screens "没有可用显示器".
Result<std::vector<Screen>> screens(const Desktop& desktop);

struct PlanePoint {
  double x = 0;
  double y = 0;
};

// One shape-masked plane, in window points with the origin at the top-left.
struct Plane {
  int id = 0;    // 0 body, 1 pager, 2 close button; drawn front to back in that order
  int kind = 0;  // 0 solid, 1 glass, 2 liquid: only solid exists here
  bool light = false;
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  std::vector<PlanePoint> outline;  // closed polygon; empty: rounded rectangle of `radius`
  bool circle = false;              // a circle of `radius` centred in the rectangle
  double radius = 0;
  double alpha = 1;   // 0 or less hides the plane
  double shadow = 0;  // 0..1, strength of the shadow under the body plane
};

// Replaces the planes of a floating window and redraws it. Outside its planes the window lets
// clicks through. Answers the material kind drawn (always 0 here: no blur material exists).
Result<int> set_planes(Desktop& desktop, std::string_view label, std::vector<Plane> planes);

struct PointerState {
  double x = 0;  // points, origin at the primary screen's top-left, whole numbers
  double y = 0;
  bool primary_held = false;
};
std::optional<PointerState> pointer(const Desktop& desktop);

// Bits as the island reads them: 1 reduce transparency, 2 reduce motion, 4 glass material
// available (never here), 8 increase contrast.
int preferences();

// Runs `tick(epoch)` once per frame of the window's frame clock (a timer while it is unmapped)
// until it answers false. A new drive replaces the running clock; at rest nothing runs.
void drive(Desktop& desktop, std::string_view label, std::uint64_t epoch,
           std::function<bool(std::uint64_t)> tick);
void stop_clock();

}  // namespace pellora::native
