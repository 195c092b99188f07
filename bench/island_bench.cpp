// The island's frames: the host's work for each frame of an opening and a closing at 60 Hz,
// outline drawn with cairo into a window-sized image as the desktop draws it, and what still
// runs once the springs have settled.
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

#include "island/action.h"
#include "island/frame.h"
#include "island/startup.h"
#include "table.h"

namespace pellora::bench {
namespace {

using namespace island;

constexpr double kFrame = 1.0 / 60;
constexpr double kFrameMs = 1000.0 / 60;
constexpr int kRestFrames = 120;
constexpr std::size_t kMostFrames = 600;  // ten seconds of animation means it never rests

// Fills the outline into a transparent image of the window's size, as the desktop's draw step
// does before it paints the page over it.
class DrawingSurface : public motion::Surface {
 public:
  ~DrawingSurface() override {
    if (image_)
      cairo_surface_destroy(image_);
  }
  void sync_backdrop(motion::Material, bool) override {}
  Result<motion::Material> apply_motion(const motion::MotionFrame& f) override {
    const int w = f.frame.right - f.frame.left;
    const int h = f.frame.bottom - f.frame.top;
    if (!image_ || w != width_ || h != height_) {
      if (image_)
        cairo_surface_destroy(image_);
      image_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
      width_ = w;
      height_ = h;
    }
    cairo_t* cr = cairo_create(image_);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_scale(cr, f.scale, f.scale);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.9);
    for (const auto& contour : f.geometry->contours) {
      for (const auto& [x, y] : contour)
        cairo_line_to(cr, x, y);
      cairo_close_path(cr);
      cairo_fill(cr);
    }
    cairo_destroy(cr);
    return f.kind;
  }
  std::optional<motion::Pointer> pointer() override { return std::nullopt; }
  double now_ms() override {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

 private:
  cairo_surface_t* image_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

struct Run {
  std::vector<double> frame_ms;  // the host's work of each animated frame
  int rest_frames = 0;           // frames that still ran after the clock should have stopped
  int rest_layouts = 0;          // layouts published after that
};

// One transition from its action until the clock stops, then a second of ticks at rest.
Run transition(motion::Controller& c, DrawingSurface& surface, bool open, double& now) {
  Run run;
  if (!motion::apply_action(c, {motion::action::Target{.expanded = open}}, {}))
    throw std::runtime_error("the action failed");
  if (!motion::present(c, true, {}, surface) || !motion::start_clock(c, now))
    throw std::runtime_error("the clock did not start");
  for (bool running = true; running;) {
    now += kFrame;
    const auto start = std::chrono::steady_clock::now();
    auto f = motion::tick(c, c.clock_epoch, now, {}, surface);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (!f)
      throw std::runtime_error(f.error());
    run.frame_ms.push_back(took.count());
    running = f->keep_running;
    if (run.frame_ms.size() > kMostFrames)
      throw std::runtime_error("the springs never settled");
  }
  for (int i = 0; i < kRestFrames; ++i) {
    now += kFrame;
    auto f = motion::tick(c, c.clock_epoch, now, {}, surface);
    run.rest_frames += f && f->keep_running;
    run.rest_layouts += f && f->presentation.layout.has_value();
  }
  return run;
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

std::vector<Row> island_rows() {
  placement::Display d;
  d.key = "Display #00000001";
  d.frame = {0, 0, 1440, 900};
  d.work = {0, 25, 1440, 875};
  motion::StartInput in;
  in.displays = {d};
  in.memory = motion::WindowMemory{};
  auto c = motion::start_controller(in);
  if (!c)
    throw std::runtime_error(c.error());
  DrawingSurface surface;
  double now = 1;
  std::vector<Run> opens;
  std::vector<Run> closes;
  for (int i = 0; i < 10; ++i) {
    opens.push_back(transition(*c, surface, true, now));
    closes.push_back(transition(*c, surface, false, now));
  }
  std::vector<double> open_ms;
  std::vector<double> close_ms;
  int late = 0;
  int frames = 0;
  int rest = 0;
  for (auto* runs : {&opens, &closes}) {
    for (const Run& r : *runs) {
      auto& into = runs == &opens ? open_ms : close_ms;
      into.insert(into.end(), r.frame_ms.begin(), r.frame_ms.end());
      for (double ms : r.frame_ms)
        late += ms > kFrameMs;
      frames += static_cast<int>(r.frame_ms.size());
      rest += r.rest_frames + r.rest_layouts;
    }
  }
  const double late_percent = 100.0 * late / std::max(frames, 1);
  return {
      {"island opening: 95th-percentile frame work", percentile(open_ms, 0.95),
       "one frame at 60 Hz", kFrameMs, 0.5},
      {"island closing: 95th-percentile frame work", percentile(close_ms, 0.95),
       "one frame at 60 Hz", kFrameMs, 0.5},
      {"island open and close: late frames, %", late_percent, "allowed late frames, %", 5, 1},
      {"island at rest: frames and layouts, count", static_cast<double>(rest),
       "allowed at rest: none", 1, 0},
  };
}

const bool registered = add_suite("island", island_rows);

}  // namespace
}  // namespace pellora::bench
