// Motion actions sent by the island view, and what each does to the controller. The glue runs
// the plan's desktop steps (link prompt, showing the window) around the pure application.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "base/json.h"
#include "base/result.h"
#include "island/controller.h"

namespace pellora::island::motion {

namespace action {
struct Ready {};
struct Toggle {};
struct Target {
  bool expanded = false;
  std::optional<geometry::Edge> edge;  // none keeps the current edge
};
struct Outside {
  std::uint64_t transition = 0;
};
struct SetMaterial {
  Material material = Material::black;
};
struct ReducedMotion {
  bool enabled = false;
};
struct StartGesture {
  std::string kind;
};
struct CancelGesture {};
struct CloseFeedback {
  bool hovered = false;
  bool pressed = false;
  bool focused = false;
};
}  // namespace action

// A JSON object tagged by "type"; every field is required but the edge of "target".
struct Action {
  std::variant<action::Ready, action::Toggle, action::Target, action::Outside, action::SetMaterial,
               action::ReducedMotion, action::StartGesture, action::CancelGesture,
               action::CloseFeedback>
      kind;
};
Status json_read(const json::Value& value, Action& action);
void json_write(std::string& out, const Action& action);

struct ActionPlan {
  bool cancel_link_prompt = false;  // before anything else
  bool make_visible = false;        // show the main window when it is not visible
  bool show = false;                // "ready": show the main window
  bool force_present = true;
};
ActionPlan plan_action(const Action& action, bool hidden, bool agent_start);

struct ActionContext {
  bool hidden = false;  // the lifecycle keeps the island hidden
  bool system_reduced_motion = false;
  Theme system_theme = Theme::dark;
  std::optional<Pointer> pointer;  // read for gestures only
};
Status apply_action(Controller& c, const Action& action, const ActionContext& context);

}  // namespace pellora::island::motion
