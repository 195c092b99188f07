// Small numeric helpers shared by the island's placement rules.
#pragma once

#include <algorithm>

namespace pellora::island {

// Clamps into [low, high]; when the range is crossed (a work area smaller than the window)
// the lower bound wins. A NaN value also lands on the lower bound.
inline double pin(double value, double low, double high) {
  return std::max(low, std::min(value, high));
}

}  // namespace pellora::island
