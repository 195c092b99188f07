// The island's background material, as asked for and as the native plane delivers it.
// The numbers are the plane kinds of the desktop layer.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "base/json_record.h"

namespace pellora::island::motion {

enum class Material { black = 0, glass = 1, liquid = 2 };
constexpr auto json_names(Material) {
  return std::array{std::pair{Material::black, "black"}, std::pair{Material::glass, "glass"},
                    std::pair{Material::liquid, "liquid"}};
}

// The appearance record's text: anything but "glass" or "liquid" counts as black.
constexpr Material material_from_text(std::string_view text) {
  if (text == "liquid")
    return Material::liquid;
  if (text == "glass")
    return Material::glass;
  return Material::black;
}

// A plane kind answered by the desktop layer; unknown kinds read as black.
constexpr Material material_from_kind(int kind) {
  if (kind == 1)
    return Material::glass;
  if (kind == 2)
    return Material::liquid;
  return Material::black;
}

}  // namespace pellora::island::motion
