/*
 * Computes and presents the island's frames and decides when the frame clock runs. A tick feeds
 * the pointer to a running gesture, steps the controller, then calls present, which derives the
 * pixel frame and outline from the springs, hands them to the Surface and builds a layout when one
 * must be published. The controller holds the state shared between frames: clock_running and
 * clock_epoch decide whether a tick counts, and applied_frame is the last frame the surface
 * accepted. start_clock follows a successful presentation; set_visibility and a changed display
 * list stop the clock and advance the epoch.
 */
#include "island/frame.h"

#include <algorithm>
#include <cmath>

namespace pellora::island::motion {
namespace {

using geometry::Edge;

constexpr double kMargin = 16;  // points of window around the island's free sides
constexpr double kBelow = 36;   // points of window below the island (controls, shadow)

// Callers pass values already rounded or raised to whole numbers, so the cast drops no fraction.
std::int32_t px(double v) {
  return static_cast<std::int32_t>(v);
}

}  // namespace

// Example: 5 is 1 + 4, reduced transparency with glass available.
Preferences Preferences::from_bits(int bits) {
  return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
}

MaterialChoice choose_material(Material requested, const Preferences& p) {
  if (requested == Material::black)
    return {Material::black, std::nullopt};
  // Black has already returned, so a reason is given only when the user loses a material they
  // asked for. With both settings on, the contrast message wins.
  if (p.reduce_transparency || p.increase_contrast) {
    return {Material::black, p.increase_contrast ? "系统已开启增强对比度，已使用纯色背景"
                                                 : "系统已开启减少透明度，已使用纯色背景"};
  }
  // No reason is attached here; material_fallback explains this case by comparing the requested
  // material with the drawn one.
  if (requested == Material::liquid && !p.glass_available)
    return {Material::glass, std::nullopt};
  return {requested, std::nullopt};
}

std::optional<std::string> material_fallback(Material requested, Material drawn,
                                             const std::optional<std::string>& accessibility) {
  // The accessibility reason goes first because the drawn material is then black too, and the last
  // test would blame the system material instead.
  if (accessibility)
    return accessibility;
  if (requested == Material::liquid && drawn == Material::glass)
    return "此系统不支持液态玻璃，已使用毛玻璃";
  if (requested != Material::black && drawn == Material::black)
    return "系统材质不可用，已使用纯色背景";
  return std::nullopt;
}

PixelFrame pixel_frame(const Controller& c) {
  const double s = c.scale;
  const auto& v = c.springs;
  // The window is sized for the largest shape, not the current one, so a spring moving within
  // these bounds leaves the window size alone. The spring's own value is included so that an
  // overshoot still fits.
  const double wmax = std::ceil(
      std::max({c.expanded_width, c.compact_width, c.notch.width + 144, v[Spring::width].value}));
  const double hmax = std::ceil(std::max({c.expanded_height + c.notch.height, c.compact_height,
                                          c.notch.height, v[Spring::height].value}));
  const double margin = std::ceil(kMargin * s);
  // A docked side gets no margin, which keeps the window from reaching past the edge the island
  // sits on.
  const bool docked = !c.floating;
  const double ml = docked && c.edge == Edge::left ? 0 : margin;
  const double mr = docked && c.edge == Edge::right ? 0 : margin;
  const double mt = docked && c.edge == Edge::top ? 0 : margin;
  // Decides how the spare width is shared: none to the left normally, half when docked at the top,
  // all when docked right. Example at scale 1, top = 1: x 600, width 248 and wmax 440 give base
  // 600 - 0.5 * 192 = 504, so window area and island share the centre 724.
  const double lean = 0.5 * v[Spring::top].value + v[Spring::right].value;
  const double base = std::round(s * (v[Spring::x].value - lean * (wmax - v[Spring::width].value)));
  const double top = std::round(s * v[Spring::y].value);
  return {px(base - ml), px(top - mt), px(base + std::ceil(s * wmax) + mr),
          px(top + std::ceil(s * (hmax + kBelow)) + 1)};
}

geometry::Geometry presented_geometry(const Controller& c, const PixelFrame& f) {
  const auto& v = c.springs;
  const geometry::Shape shape{v[Spring::width].value,    v[Spring::height].value,
                              v[Spring::openness].value, v[Spring::top].value,
                              v[Spring::left].value,     v[Spring::right].value};
  auto g = geometry::Geometry::animated(c.edge, c.expanded, shape);
  const double s = c.scale;
  // Geometry::animated puts the body at (16, 16), so kMargin is taken off again. Using the rounded
  // frame cancels its rounding error: x 600 in a window at left 488, scale 1, shifts by 96 and the
  // body lands at 112 = 600 - 488.
  g.translate(v[Spring::x].value - f.left / s - kMargin, v[Spring::y].value - f.top / s - kMargin);
  // The canvas becomes the whole window, replacing the size that fitted the outline alone.
  g.width = (f.right - f.left) / s;
  g.height = (f.bottom - f.top) / s;
  return g;
}

std::optional<Edge> link_prompt_edge(const Controller& c) {
  if (c.hidden || c.expanded || c.floating || c.gesture)
    return std::nullopt;
  return c.edge;
}

std::uint64_t outside_marker(const Controller& c) {
  // Adding 1 keeps transition 0 distinct from the 0 that means no outside click counts.
  if (c.expanded && !c.floating && !c.hidden && !c.gesture)
    return c.transition_id + 1;
  return 0;
}

Result<Presentation> present(Controller& c, bool force, const Preferences& preferences,
                             Surface& surface) {
  Presentation out;
  out.link_edge = link_prompt_edge(c);
  out.outside_marker = outside_marker(c);
  const MaterialChoice choice = choose_material(c.requested_material, preferences);
  const bool light = c.theme == Theme::light;
  // Comes before the hidden check, so the backdrops still follow a material or theme change while
  // the island is hidden.
  surface.sync_backdrop(choice.kind, light);
  if (c.hidden)
    return out;

  const double started = surface.now_ms();
  const PixelFrame frame = pixel_frame(c);
  const bool resized = !c.applied_frame ||
                       c.applied_frame->right - c.applied_frame->left != frame.right - frame.left ||
                       c.applied_frame->bottom - c.applied_frame->top != frame.bottom - frame.top;
  const double bounds_ms = surface.now_ms() - started;
  geometry::Geometry g = presented_geometry(c, frame);

  MotionFrame m{frame,
                c.applied_frame,
                &g,
                choice.kind,
                c.springs[Spring::openness].value,
                light,
                c.feedback.current().scale,
                c.scale};
  auto drawn = surface.apply_motion(m);
  if (!drawn)
    return fail(drawn.error());
  // The controller is written only from here on, after the surface succeeded; a failed frame keeps
  // the old applied_frame for the next attempt.
  const Material before = c.material;
  c.material = *drawn;
  c.applied_frame = frame;
  auto fallback = material_fallback(c.requested_material, c.material, choice.accessibility);
  const bool publish = force || c.material != before || fallback != c.material_fallback;
  c.material_fallback = std::move(fallback);
  if (!publish)
    return out;

  const double native_ms = surface.now_ms() - started;
  // Counts published layouts, not drawn frames; the layout carries it as both frame and
  // generation.
  ++c.material_generation;
  Info info;
  info.transition_id = c.transition_id;
  info.frame = c.material_generation;
  info.active = c.active();
  info.floating = c.floating;
  info.gesture = c.gesture.has_value();
  info.snap_edge = c.snap_edge;
  info.openness = c.springs[Spring::openness].value;
  info.velocity = c.springs[Spring::openness].velocity;
  // The clamp keeps a spring overshoot from reserving more than the notch height.
  info.safe_top = std::clamp(c.springs[Spring::top].value, 0.0, 1.0) * c.notch.height;
  info.content_width = c.expanded_width;
  info.content_height = c.expanded_height;
  info.material = c.material;
  info.requested_material = c.requested_material;
  info.fallback = c.material_fallback;
  info.theme = c.theme;
  info.opacity = c.opacity;
  info.native_ms = native_ms;
  info.bounds_ms = bounds_ms;
  info.region_shadow_ms = native_ms - bounds_ms;
  info.resized = resized;
  info.memory = c.memory();

  Layout layout;
  layout.geometry = std::move(g);
  layout.scale = c.scale;
  layout.x = frame.left;
  layout.y = frame.top;
  layout.monitor = c.selected;
  layout.monitors = c.monitor_labels;
  layout.generation = c.material_generation;
  layout.motion = std::move(info);
  out.layout = std::move(layout);
  return out;
}

LayoutChange compare_layouts(const std::optional<Layout>& stored, const Layout& next) {
  LayoutChange change;
  // With nothing to compare against, the material status counts as changed.
  if (!stored || !stored->motion || !next.motion) {
    change.material_status = true;
  } else {
    const Info& a = *stored->motion;
    const Info& b = *next.motion;
    change.material_status = a.material != b.material ||
                             a.requested_material != b.requested_material ||
                             a.fallback != b.fallback;
  }
  change.collapsed = stored && stored->geometry.expanded && !next.geometry.expanded;
  change.expansion = !stored || stored->geometry.expanded != next.geometry.expanded;
  return change;
}

Result<FrameOutcome> tick(Controller& c, std::uint64_t epoch, double now,
                          const Preferences& preferences, Surface& surface) {
  FrameOutcome out;
  // Rejects ticks still queued from before a stop: the epoch has moved on even if the clock has
  // since been restarted.
  if (epoch != c.clock_epoch || !c.clock_running)
    return out;
  const double dt = now - c.clock_start;
  c.clock_start = now;
  // Read before the step, so the frame in which the springs settle is still published, with active
  // false. A frame that eases only the close button does not force a layout.
  const bool was_active = c.active();
  const bool was_expanded = c.expanded;
  const bool had_gesture = c.gesture.has_value();
  if (c.gesture)
    c.gesture_frame(surface.pointer());
  c.step(dt);
  auto presented = present(c, was_active, preferences, surface);
  if (!presented) {
    c.clock_running = false;
    return fail(presented.error());
  }
  out.presentation = std::move(*presented);
  out.focus_main = had_gesture && !was_expanded && c.expanded;
  c.clock_running = c.animating();
  out.keep_running = c.clock_running;
  return out;
}

bool start_clock(Controller& c, double now) {
  if (c.hidden || !c.animating() || c.clock_running)
    return false;
  // Restarts the time base, so the first tick's dt does not include the idle time before it.
  c.clock_start = now;
  c.clock_running = true;
  return true;
}

void set_visibility(Controller& c, bool hidden) {
  c.clock_running = false;
  ++c.clock_epoch;
  // The gesture is cancelled before the springs jump, so the jump goes to the targets that remain
  // afterwards.
  c.cancel_gesture();
  c.hidden = hidden;
  c.feedback.reset();
  if (!hidden)
    jump_to_targets(c.springs);
}

bool refresh_displays(Controller& c, placement::Displays displays, const Preferences& preferences,
                      Theme system_theme) {
  c.tuning.reduced_motion = preferences.reduce_motion;
  // Compared before the list is moved into the controller below.
  const bool changed = displays != c.displays;
  if (changed) {
    c.clock_running = false;
    ++c.clock_epoch;
  }
  c.theme = effective_theme(c.requested_material, c.theme_setting, system_theme);
  c.reconcile_displays(std::move(displays), 0);
  // Forgotten even when the list is unchanged: the next frame reaches the surface without a last
  // frame and counts as resized.
  c.applied_frame.reset();
  return changed;
}

}  // namespace pellora::island::motion
