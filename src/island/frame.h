// One frame of the island: the window's pixel frame, the outline moved into the window, the
// material to draw, the published layout, and the rules that start and stop the frame clock.
//
// Main thread, under the motion lock. The desktop is reached only through Surface, so the
// whole frame runs in tests with simulated time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/result.h"
#include "island/controller.h"
#include "island/layout.h"

namespace pellora::island::motion {

// The system's accessibility and material bits.
struct Preferences {
  bool reduce_transparency = false;  // bit 1
  bool reduce_motion = false;        // bit 2
  bool glass_available = false;      // bit 4
  bool increase_contrast = false;    // bit 8
  static Preferences from_bits(int bits);
};

struct MaterialChoice {
  Material kind = Material::black;
  std::optional<std::string> accessibility;  // why a solid background is drawn
};
MaterialChoice choose_material(Material requested, const Preferences& preferences);
std::optional<std::string> material_fallback(Material requested, Material drawn,
                                             const std::optional<std::string>& accessibility);

PixelFrame pixel_frame(const Controller& c);
// The animated outline in window coordinates for a window placed at `frame`.
geometry::Geometry presented_geometry(const Controller& c, const PixelFrame& frame);

// Published for the copied-link prompt: the edge of a visible, collapsed, docked island.
std::optional<geometry::Edge> link_prompt_edge(const Controller& c);
// transitionId + 1 while an outside click may collapse the island, else 0.
std::uint64_t outside_marker(const Controller& c);

struct MotionFrame {
  PixelFrame frame;
  std::optional<PixelFrame> last;
  const geometry::Geometry* geometry = nullptr;
  Material kind = Material::black;
  double openness = 0;  // also the shadow strength
  bool light = false;
  double close_scale = 1;
  double scale = 1;
};

// What a frame needs of the desktop.
class Surface {
 public:
  virtual ~Surface() = default;
  // Keeps the other windows' backdrops in step with the island.
  virtual void sync_backdrop(Material kind, bool light) = 0;
  // Places the window and draws the planes; answers the material drawn.
  virtual Result<Material> apply_motion(const MotionFrame& frame) = 0;
  virtual std::optional<Pointer> pointer() = 0;
  virtual double now_ms() = 0;  // monotonic, for the timings in the layout
};

struct Presentation {
  std::optional<geometry::Edge> link_edge;
  std::uint64_t outside_marker = 0;
  std::optional<Layout> layout;  // set when this presentation publishes
};

// Presents the controller; without force the layout is published only when the material or
// its fallback changed. A failure of the surface changes nothing but the backdrop.
Result<Presentation> present(Controller& c, bool force, const Preferences& preferences,
                             Surface& surface);

struct FrameOutcome {
  bool keep_running = false;
  bool focus_main = false;  // a gesture frame opened the island
  Presentation presentation;
};
// One tick of the frame clock at `now` (monotonic seconds). A stale epoch or a stopped clock
// answers keep_running false and touches nothing; a failure also stops the clock.
Result<FrameOutcome> tick(Controller& c, std::uint64_t epoch, double now,
                          const Preferences& preferences, Surface& surface);

// After a successful presentation: whether the glue must start the clock with the current
// epoch. Marks the clock running from `now` when it answers true.
bool start_clock(Controller& c, double now);
// Hides or shows: the running clock stops, a gesture is cancelled, the feedback rests.
void set_visibility(Controller& c, bool hidden);
// Takes a fresh display list and settings; answers whether the list changed (the glue then
// stops the clock at once).
bool refresh_displays(Controller& c, placement::Displays displays, const Preferences& preferences,
                      Theme system_theme);

}  // namespace pellora::island::motion
