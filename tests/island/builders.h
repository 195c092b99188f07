// Tiny builders for island tests: displays, controllers started on them, pointers.
#pragma once

#include <string>

#include "island/controller.h"
#include "island/startup.h"

namespace pellora::island::test {

using geometry::Edge;
using geometry::Rect;
using motion::Controller;
using motion::Spring;
using placement::Display;

// A display at (x, y) whose work area starts `bar` points below its top.
inline Display display(std::string key, double x, double y, double w, double h, double bar = 25,
                       double scale = 1) {
  Display d;
  d.key = std::move(key);
  d.scale = scale;
  d.frame = {x, y, w, h};
  d.work = {x, y + bar, w, h - bar};
  return d;
}

inline Display primary() {
  return display("Built-in #0000abcd", 0, 0, 1440, 900);
}

// A controller as a first launch leaves it, optionally with remembered memory.
inline Controller started(placement::Displays displays,
                          std::optional<motion::WindowMemory> memory = motion::WindowMemory{}) {
  motion::StartInput in;
  in.displays = std::move(displays);
  in.memory = std::move(memory);
  auto c = motion::start_controller(in);
  if (!c)
    throw std::runtime_error(c.error());
  return *c;
}

inline motion::Pointer held(double x, double y) {
  return {x, y, true};
}
inline motion::Pointer up(double x, double y) {
  return {x, y, false};
}

inline double target(const Controller& c, Spring s) {
  return c.springs[s].target;
}
inline double value(const Controller& c, Spring s) {
  return c.springs[s].value;
}

}  // namespace pellora::island::test
