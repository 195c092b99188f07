/*
 * Carries a motion action from JSON to its effect on the controller. Reading picks the variant
 * alternative from the "type" tag and writing produces the same tags. An action then takes two
 * separate steps: `plan_action` derives the window steps from the action and two flags without
 * seeing the controller, and `apply_action` changes the controller without touching the desktop.
 */
#include "island/action.h"

#include "base/json_record.h"
#include "island/required_field.h"

namespace pellora::island::motion {
namespace {

// Joins the lambdas into one overload set for std::visit. None of the sets below has a catch-all,
// so a new alternative fails to compile until it is handled there; the chains of tests in
// `json_read` and `plan_action` give no such warning.
template <class... F>
struct Visit : F... {
  using F::operator()...;
};

}  // namespace

// The fields are read into a local and assigned to `out.kind` last, so a field that fails to read
// leaves `out` as it was.
Status json_read(const json::Value& v, Action& out) {
  if (!v.is_object())
    return json::mismatch(v, "an object");
  std::string type;
  PL_TRY(read_required(v, "type", type));
  if (type == "ready") {
    out.kind = action::Ready{};
  } else if (type == "toggle") {
    out.kind = action::Toggle{};
  } else if (type == "target") {
    action::Target t;
    PL_TRY(read_required(v, "expanded", t.expanded));
    // An absent edge is no error: it stays empty, and the target keeps the current edge.
    if (const json::Value* edge = v.find("edge"))
      PL_TRY(json::read(*edge, t.edge));
    out.kind = t;
  } else if (type == "outside") {
    action::Outside o;
    PL_TRY(read_required(v, "transition", o.transition));
    out.kind = o;
  } else if (type == "material") {
    action::SetMaterial m;
    PL_TRY(read_required(v, "material", m.material));
    out.kind = m;
  } else if (type == "reducedMotion") {
    action::ReducedMotion r;
    PL_TRY(read_required(v, "enabled", r.enabled));
    out.kind = r;
  } else if (type == "gesture") {
    // The kind is any string at this point; `apply_action` hands it to `start_gesture` and returns
    // that call's status.
    action::StartGesture g;
    PL_TRY(read_required(v, "kind", g.kind));
    out.kind = g;
  } else if (type == "cancelGesture") {
    out.kind = action::CancelGesture{};
  } else if (type == "closeFeedback") {
    action::CloseFeedback f;
    PL_TRY(read_required(v, "hovered", f.hovered));
    PL_TRY(read_required(v, "pressed", f.pressed));
    PL_TRY(read_required(v, "focused", f.focused));
    out.kind = f;
  } else {
    return fail("unknown variant `" + type + "`");
  }
  return {};
}

void json_write(std::string& out, const Action& a) {
  json::Object o;
  std::visit(Visit{
                 [&](const action::Ready&) { o["type"] = "ready"; },
                 [&](const action::Toggle&) { o["type"] = "toggle"; },
                 [&](const action::Target& t) {
                   o["type"] = "target";
                   o["expanded"] = t.expanded;
                   // The key is left out when there is no edge, matching the optional read in
                   // `json_read`.
                   if (t.edge)
                     o["edge"] = geometry::edge_name(*t.edge);
                 },
                 [&](const action::Outside& x) {
                   o["type"] = "outside";
                   o["transition"] = x.transition;
                 },
                 [&](const action::SetMaterial& m) {
                   o["type"] = "material";
                   o["material"] = json::to_value(m.material);
                 },
                 [&](const action::ReducedMotion& r) {
                   o["type"] = "reducedMotion";
                   o["enabled"] = r.enabled;
                 },
                 [&](const action::StartGesture& g) {
                   o["type"] = "gesture";
                   o["kind"] = g.kind;
                 },
                 [&](const action::CancelGesture&) { o["type"] = "cancelGesture"; },
                 [&](const action::CloseFeedback& f) {
                   o["type"] = "closeFeedback";
                   o["hovered"] = f.hovered;
                   o["pressed"] = f.pressed;
                   o["focused"] = f.focused;
                 },
             },
             a.kind);
  json::write(out, json::Value(std::move(o)));
}

// `hidden` overrides both ways of showing the window. For example, a "ready" with neither flag set
// gives `show`, but with either `hidden` or `agent_start` it does not.
ActionPlan plan_action(const Action& a, bool hidden, bool agent_start) {
  ActionPlan plan;
  const auto* k = &a.kind;
  plan.cancel_link_prompt = std::holds_alternative<action::Toggle>(*k) ||
                            std::holds_alternative<action::Target>(*k) ||
                            std::holds_alternative<action::Outside>(*k) ||
                            std::holds_alternative<action::StartGesture>(*k) ||
                            std::holds_alternative<action::CancelGesture>(*k);
  if (std::holds_alternative<action::Ready>(*k))
    plan.show = !agent_start && !hidden;
  // The direction of a toggle is unknown here, so it asks for a visible window whether it will
  // open or close; a target does so only when it expands.
  if (std::holds_alternative<action::Toggle>(*k))
    plan.make_visible = !hidden;
  if (const auto* t = std::get_if<action::Target>(k))
    plan.make_visible = t->expanded && !hidden;
  // Close button feedback is the one action that does not force a present.
  plan.force_present = !std::holds_alternative<action::CloseFeedback>(*k);
  return plan;
}

// An action that does not apply in the current state is still a success; only starting a gesture
// can return a failure.
Status apply_action(Controller& c, const Action& a, const ActionContext& ctx) {
  return std::visit(Visit{
                        [&](const action::Ready&) -> Status { return {}; },
                        [&](const action::Toggle&) -> Status {
                          // The gesture and snap edge are cleared before the new target is set, so
                          // neither carries over into it.
                          c.gesture.reset();  // dropped, not restored
                          c.snap_edge.reset();
                          c.target(!c.expanded, std::nullopt);
                          return {};
                        },
                        [&](const action::Target& t) -> Status {
                          c.gesture.reset();
                          c.snap_edge.reset();
                          c.target(t.expanded, t.edge);
                          return {};
                        },
                        [&](const action::Outside& o) -> Status {
                          // The transition id ties the message to the state it was sent for: one
                          // carrying 7 when the controller is at 8 is ignored. A floating or
                          // hidden island, or one with a gesture under way, also stays open.
                          if (o.transition == c.transition_id && c.expanded && !c.floating &&
                              !ctx.hidden && !c.gesture)
                            c.target(false, std::nullopt);
                          return {};
                        },
                        [&](const action::SetMaterial& m) -> Status {
                          // Stored first because the theme is worked out from it. `c.material` is
                          // a separate field and is not changed here.
                          c.requested_material = m.material;
                          c.theme = effective_theme(c.requested_material, c.theme_setting,
                                                    ctx.system_theme);
                          return {};
                        },
                        [&](const action::ReducedMotion& r) -> Status {
                          // The view can add reduced motion but not lift the system's: `enabled`
                          // false with the system setting on still gives true.
                          c.tuning.reduced_motion = r.enabled || ctx.system_reduced_motion;
                          return {};
                        },
                        [&](const action::StartGesture& g) -> Status {
                          return c.start_gesture(g.kind, ctx.pointer);
                        },
                        [&](const action::CancelGesture&) -> Status {
                          c.cancel_gesture();
                          return {};
                        },
                        [&](const action::CloseFeedback& f) -> Status {
                          // On a closed or hidden island all three flags are passed as false, so a
                          // late hover report clears the feedback instead of lighting it.
                          const bool on = c.expanded && !ctx.hidden;
                          c.feedback.set(f.hovered && on, f.pressed && on, f.focused && on,
                                         c.tuning.reduced_motion, c.tuning.animations, c.material);
                          return {};
                        },
                    },
                    a.kind);
}

}  // namespace pellora::island::motion
