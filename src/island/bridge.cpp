/*
 * Translates between the island's motion and geometry types and the desktop layer's screens,
 * planes and pointer. For each motion frame `apply_motion` settles keyboard focus, then moves the
 * window if its frame changed, then sends the planes built by `main_surface`. The surface
 * remembers the last focus and backdrop state so that unchanged values cause no further calls.
 */
#include "island/bridge.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace pellora::island::native {
namespace {

namespace desk = ::pellora::native;

constexpr double kReleaseFocusOpenness = 0.02;  // focus leaves only once nearly shut
constexpr double kCloseRadius = 10;             // the close button's radius at rest
constexpr double kPagerRadius = 14;

geometry::Rect to_rect(const desk::Rect& r) {
  return {double(r.x), double(r.y), double(r.width), double(r.height)};
}

// Sets only what the planes have in common; outline, radius, alpha and shadow are left for
// `main_surface`.
desk::Plane plane(int id, const geometry::Rect& r, motion::Material kind, bool light) {
  desk::Plane p;
  p.id = id;
  p.kind = static_cast<int>(kind);
  p.light = light;
  p.x = r.x;
  p.y = r.y;
  p.width = r.width;
  p.height = r.height;
  return p;
}

std::vector<desk::PlanePoint> points(const geometry::Polygon& polygon) {
  std::vector<desk::PlanePoint> out;
  out.reserve(polygon.size());
  for (const auto& p : polygon)
    out.push_back({p[0], p[1]});
  return out;
}

}  // namespace

// The tag tells apart screens of the same name. It is padded to eight hex digits, so 0x1a2b yields
// "name #00001a2b".
std::string display_key(const desk::Screen& screen) {
  char tag[16];
  std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(screen.tag));
  return screen.name + " #" + tag;
}

placement::Display to_display(const desk::Screen& screen) {
  placement::Display d;
  d.key = display_key(screen);
  d.scale = screen.scale;
  d.frame = to_rect(screen.frame);
  d.work = to_rect(screen.work);
  return d;
}

Result<placement::Displays> displays(const desk::Desktop& desktop) {
  auto screens = desk::screens(desktop);
  if (!screens)
    return fail(screens.error());
  placement::Displays out;
  for (const auto& s : *screens)
    out.push_back(to_display(s));
  return out;
}

// There are three planes whatever the geometry holds, with fixed ids: 0 body, 1 pager, 2 close. A
// missing pager or close button borrows the body's rectangle, and both take their alpha from the
// control opacity.
std::vector<desk::Plane> main_surface(const geometry::Geometry& g, motion::Material kind,
                                      bool light, double shadow, double close_scale) {
  std::vector<desk::Plane> planes;
  desk::Plane body = plane(0, g.body, kind, light);
  if (!g.contours.empty())
    body.outline = points(g.contours[0]);
  // `apply_motion` passes the openness as the shadow, so a value such as 1.04 is held to 1.
  body.shadow = std::clamp(shadow, 0.0, 1.0);
  planes.push_back(std::move(body));
  desk::Plane pager = plane(1, g.pager.value_or(g.body), kind, light);
  if (g.contours.size() >= 2)
    pager.outline = points(g.contours[1]);
  pager.radius = kPagerRadius;
  pager.alpha = g.control_opacity;
  planes.push_back(std::move(pager));
  desk::Plane close = plane(2, g.close.value_or(g.body), kind, light);
  close.circle = true;
  close.radius = close_scale * kCloseRadius;
  close.alpha = g.control_opacity;
  planes.push_back(std::move(close));
  return planes;
}

DesktopSurface::DesktopSurface(desk::Desktop& desktop, std::string label,
                               std::function<void(motion::Material, bool)> backdrop_changed)
    : desktop_(desktop), label_(std::move(label)), backdrop_changed_(std::move(backdrop_changed)) {}

void DesktopSurface::sync_backdrop(motion::Material kind, bool light) {
  if (kind == backdrop_kind_ && light == backdrop_light_)
    return;
  // Stored before the callback runs, so a nested call with the same pair returns at once.
  backdrop_kind_ = kind;
  backdrop_light_ = light;
  if (backdrop_changed_)
    backdrop_changed_(kind, light);
}

Result<motion::Material> DesktopSurface::apply_motion(const motion::MotionFrame& f) {
  const bool expanded = f.geometry->expanded;
  // Keyboard focus follows the expanded flag, but a closing island keeps it until nearly shut.
  if ((f.openness <= kReleaseFocusOpenness || expanded) && accepts_key_ != expanded) {
    desktop_.set_accepts_key(label_, expanded);
    accepts_key_ = expanded;
    // A closed island that still has the keyboard hands it back to the window that had it; one
    // clicked meanwhile already holds it. With no such window the refusal is fine.
    if (!expanded && desktop_.focused(label_))
      (void)desktop_.return_focus();
  }
  if (!f.last || *f.last != f.frame) {
    // The frame is divided by the scale, with 1 standing in for a scale that is not positive. At
    // 1.5, left 100 and right 401 give x = floor(66.67) = 66 and width = ceil(200.67) = 201.
    const double s = f.scale > 0 ? f.scale : 1;
    const desk::Rect points{
        static_cast<std::int32_t>(std::floor(f.frame.left / s)),
        static_cast<std::int32_t>(std::floor(f.frame.top / s)),
        static_cast<std::int32_t>(std::ceil((f.frame.right - f.frame.left) / s)),
        static_cast<std::int32_t>(std::ceil((f.frame.bottom - f.frame.top) / s))};
    PL_TRY(desktop_.place(label_, points));
  }
  auto kind = desk::set_planes(
      desktop_, label_, main_surface(*f.geometry, f.kind, f.light, f.openness, f.close_scale));
  if (!kind)
    return fail(kind.error());
  // The result comes from the kind `set_planes` reports, which need not be the one requested in
  // `f.kind`.
  return motion::material_from_kind(*kind);
}

std::optional<motion::Pointer> DesktopSurface::pointer() {
  auto p = desk::pointer(desktop_);
  if (!p)
    return std::nullopt;
  return motion::Pointer{p->x, p->y, p->primary_held};
}

double DesktopSurface::now_ms() {
  using namespace std::chrono;
  // A steady clock does not jump when the system time is changed; only differences between two
  // readings mean anything.
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace pellora::island::native
