// The island's bridge to the desktop: displays as the island sees them, and the Surface through
// which a frame places the island window and draws its planes. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "base/result.h"
#include "island/frame.h"
#include "island/placement.h"
#include "native/desktop.h"
#include "native/surfaces.h"

namespace pellora::island::native {

// "name #0012abcd": how a display is remembered across launches.
std::string display_key(const ::pellora::native::Screen& screen);
placement::Display to_display(const ::pellora::native::Screen& screen);
// The screens, primary first; no camera housing exists here, so every notch is 0 x 0.
Result<placement::Displays> displays(const ::pellora::native::Desktop& desktop);

// The island's three planes for a presented geometry: body, pager pill and close button.
std::vector<::pellora::native::Plane> main_surface(const geometry::Geometry& g,
                                                   motion::Material kind, bool light, double shadow,
                                                   double close_scale);

class DesktopSurface : public motion::Surface {
 public:
  // `backdrop_changed` hears the island's material and theme when they change, for the
  // windows that draw their backdrop in step with the island.
  DesktopSurface(::pellora::native::Desktop& desktop, std::string label,
                 std::function<void(motion::Material, bool light)> backdrop_changed = {});

  void sync_backdrop(motion::Material kind, bool light) override;
  Result<motion::Material> apply_motion(const motion::MotionFrame& frame) override;
  std::optional<motion::Pointer> pointer() override;
  double now_ms() override;

 private:
  ::pellora::native::Desktop& desktop_;
  std::string label_;
  std::function<void(motion::Material, bool)> backdrop_changed_;
  motion::Material backdrop_kind_ = motion::Material::black;
  bool backdrop_light_ = false;
  std::optional<bool> accepts_key_;
};

}  // namespace pellora::island::native
