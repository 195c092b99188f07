// The presented layout: what every window hears in "island-layout" after a frame that moved
// something, and what the island view asks for with island_layout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json_record.h"
#include "island/controller.h"
#include "island/geometry.h"

namespace pellora::island::motion {

struct Info {
  std::uint64_t transition_id = 0;
  std::uint64_t frame = 0;  // material generation after this publication
  bool active = false;
  bool floating = false;
  bool gesture = false;
  std::optional<geometry::Edge> snap_edge;
  double openness = 0;
  double velocity = 0;  // of the openness
  double safe_top = 0;
  double content_width = 0;
  double content_height = 0;
  Material material = Material::black;
  bool native_close = false;
  Material requested_material = Material::black;
  std::optional<std::string> fallback;
  Theme theme = Theme::dark;
  double opacity = 0;
  double native_ms = 0;
  double bounds_ms = 0;
  double region_shadow_ms = 0;
  bool resized = false;
  WindowMemory memory;

  static constexpr auto json_fields() {
    return std::tuple{json::field("transitionId", &Info::transition_id),
                      json::field("frame", &Info::frame),
                      json::field("active", &Info::active),
                      json::field("floating", &Info::floating),
                      json::field("gesture", &Info::gesture),
                      json::field("snapEdge", &Info::snap_edge),
                      json::field("openness", &Info::openness),
                      json::field("velocity", &Info::velocity),
                      json::field("safeTop", &Info::safe_top),
                      json::field("contentWidth", &Info::content_width),
                      json::field("contentHeight", &Info::content_height),
                      json::field("material", &Info::material),
                      json::field("nativeClose", &Info::native_close),
                      json::field("requestedMaterial", &Info::requested_material),
                      json::field("fallback", &Info::fallback),
                      json::field("theme", &Info::theme),
                      json::field("opacity", &Info::opacity),
                      json::field("nativeMs", &Info::native_ms),
                      json::field("boundsMs", &Info::bounds_ms),
                      json::field("regionShadowMs", &Info::region_shadow_ms),
                      json::field("resized", &Info::resized),
                      json::field("memory", &Info::memory)};
  }
};

struct Layout {
  std::int64_t hwnd = 0;  // no native handle is shared with the pages
  geometry::Geometry geometry;
  double scale = 1;
  std::int32_t x = 0;  // window top-left, device pixels
  std::int32_t y = 0;
  std::uint64_t monitor = 0;
  std::vector<std::string> monitors;
  std::uint64_t generation = 0;
  std::optional<Info> motion;
};

// Written by hand because "motion" is left out, not written as null, when a layout has none
// (the lab prototype's layouts).
Status json_read(const json::Value& value, Layout& layout);
void json_write(std::string& out, const Layout& layout);

// How a newly published layout differs from the stored one.
struct LayoutChange {
  bool material_status = false;  // effective, requested or fallback material changed
  bool collapsed = false;        // the island just collapsed
  bool expansion = false;        // opened or closed, or the first layout
};
LayoutChange compare_layouts(const std::optional<Layout>& stored, const Layout& next);

}  // namespace pellora::island::motion
