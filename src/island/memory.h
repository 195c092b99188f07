// Where the island was, as the settings row remembers it: the store's window records, and the
// conversions between the store's edge and the island's.
#pragma once

#include "island/geometry.h"
#include "storage/page.h"

namespace pellora::island::motion {

using WindowMemory = storage::WindowMemory;
using DockMemory = storage::DockMemory;

constexpr geometry::Edge edge_of(storage::Edge edge) {
  switch (edge) {
    case storage::Edge::left:
      return geometry::Edge::left;
    case storage::Edge::right:
      return geometry::Edge::right;
    case storage::Edge::top:
      break;
  }
  return geometry::Edge::top;
}

constexpr storage::Edge stored_edge(geometry::Edge edge) {
  switch (edge) {
    case geometry::Edge::left:
      return storage::Edge::left;
    case geometry::Edge::right:
      return storage::Edge::right;
    case geometry::Edge::top:
      break;
  }
  return storage::Edge::top;
}

}  // namespace pellora::island::motion
