#include "island/motion.h"

#include <chrono>

#include "base/json_record.h"

namespace pellora::island::motion {
namespace {

namespace desk = ::pellora::native;

constexpr const char* kMain = "main";
constexpr const char* kMissing = "Motion not initialized";

double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Preferences system_preferences() {
  return Preferences::from_bits(desk::preferences());
}

struct MaterialStatus {
  Material effective_material = Material::black;
  Material requested_material = Material::black;
  std::optional<std::string> fallback;
  static constexpr auto json_fields() {
    return std::tuple{json::field("effectiveMaterial", &MaterialStatus::effective_material),
                      json::field("requestedMaterial", &MaterialStatus::requested_material),
                      json::field("fallback", &MaterialStatus::fallback)};
  }
};

}  // namespace

Motion::Motion(desk::Desktop& desktop, shell::Events& events, Hooks hooks)
    : desktop_(desktop),
      events_(events),
      hooks_(std::move(hooks)),
      surface_(desktop, kMain, hooks_.backdrop_changed) {}

Theme Motion::system_theme() const {
  auto theme = desktop_.theme(kMain);
  return theme && *theme == "light" ? Theme::light : Theme::dark;
}

void Motion::publish(Layout layout) {
  LayoutChange change;
  {
    std::lock_guard island(layout_mutex_);
    change = compare_layouts(layout_, layout);
    layout_ = layout;
  }
  if (change.collapsed && hooks_.close_preview)
    hooks_.close_preview();
  if (change.expansion && hooks_.expansion_changed)
    hooks_.expansion_changed(layout.geometry.expanded);
  if (change.material_status && layout.motion) {
    const Info& info = *layout.motion;
    events_.emit(
        "appearance-material-status",
        json::to_text(MaterialStatus{info.material, info.requested_material, info.fallback}));
  }
  events_.emit("island-layout", json::to_text(layout));
}

Status Motion::present_locked(Controller& c, bool force) {
  auto p = present(c, force, system_preferences(), surface_);
  if (!p)
    return fail(p.error());
  link_edge_ = p->link_edge;
  outside_marker_ = p->outside_marker;
  if (hooks_.link_edge)
    hooks_.link_edge(link_edge_);
  if (p->layout)
    publish(std::move(*p->layout));
  return {};
}

void Motion::start_clock_locked(Controller& c) {
  if (motion::start_clock(c, now()))
    desk::drive(desktop_, kMain, c.clock_epoch,
                [this](std::uint64_t epoch) { return tick(epoch); });
}

bool Motion::tick(std::uint64_t epoch) {
  Locked lock(*this);
  if (!controller_)
    return false;
  auto frame = motion::tick(*controller_, epoch, now(), system_preferences(), surface_);
  if (!frame) {
    events_.emit("island-error", json::to_text(frame.error()));
    return false;
  }
  link_edge_ = frame->presentation.link_edge;
  outside_marker_ = frame->presentation.outside_marker;
  if (hooks_.link_edge)
    hooks_.link_edge(link_edge_);
  if (frame->presentation.layout)
    publish(std::move(*frame->presentation.layout));
  if (frame->focus_main)
    (void)focus_main();  // the island opened under the pointer; a refusal is fine
  return frame->keep_running;
}

Status Motion::focus_main(std::string_view event) {
  PL_TRY(desktop_.focus(kMain));
  events_.emit(event, "null");
  return {};
}

Status Motion::initialize(std::optional<WindowMemory> memory, std::optional<Appearance> appearance,
                          bool agent_start, bool hidden) {
  auto list = native::displays(desktop_);
  if (!list)
    return fail(list.error());
  Locked lock(*this);
  StartInput in;
  in.displays = std::move(*list);
  in.memory = std::move(memory);
  in.appearance = std::move(appearance);
  in.previous = controller_ ? &*controller_ : nullptr;
  in.system_reduced_motion = system_preferences().reduce_motion;
  in.agent_start = agent_start;
  in.hidden = hidden;
  in.system_theme = system_theme();
  in.now = now();
  auto c = start_controller(in);
  if (!c)
    return fail(c.error());
  PL_TRY(present_locked(*c, true));
  controller_ = std::move(*c);
  return {};
}

Status Motion::handle(const Action& action, bool hidden, bool agent_start) {
  const ActionPlan plan = plan_action(action, hidden, agent_start);
  if (plan.cancel_link_prompt && hooks_.cancel_link_prompt)
    hooks_.cancel_link_prompt();
  Locked lock(*this);
  if (!controller_)
    return fail(kMissing);
  Controller& c = *controller_;
  if (plan.show || plan.make_visible)
    PL_TRY(desktop_.show(kMain));
  ActionContext context;
  context.hidden = hidden;
  context.system_reduced_motion = system_preferences().reduce_motion;
  context.system_theme = system_theme();
  if (std::holds_alternative<action::StartGesture>(action.kind))
    context.pointer = surface_.pointer();
  PL_TRY(apply_action(c, action, context));
  PL_TRY(present_locked(c, plan.force_present));
  if (!hidden)
    start_clock_locked(c);
  return {};
}

}  // namespace pellora::island::motion
