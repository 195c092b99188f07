#include "preview/layout.h"
#include "preview/preview.h"

namespace pellora::preview {

void add_preview_commands(shell::Commands& commands, Preview& preview) {
  using shell::Caller;
  using shell::Runs;
  commands.add("preview_open", Runs::async, {"id"},
               [&preview](const Caller& c, std::string id) { return preview.open(c.label, id); });
  commands.add("preview_current", Runs::main, {}, [&preview](const Caller& c) {
    auto chosen = preview.selected(c.label);
    if (!chosen)
      return Result<Current>(fail(std::move(chosen).error()));
    return Result<Current>(Current{chosen->token, chosen->width, chosen->height});
  });
  commands.add(
      "preview_asset", Runs::async, {"token"},
      [&preview](const Caller& c, std::uint64_t token) { return preview.asset(c.label, token); });
  commands.add("preview_prepare", Runs::main, {},
               [&preview](const Caller& c) { return preview.prepare(c.label); });
  commands.add("preview_region", Runs::main, {"token", "bounds"},
               [&preview](const Caller& c, std::uint64_t token, std::array<std::int32_t, 4> b) {
                 return preview.region(c.label, token, b);
               });
  // The page moves the window itself here: there is no native press to hand back.
  commands.add("preview_press", Runs::main, {}, [&preview](const Caller& c) -> Status {
    PL_TRY(preview.selected(c.label));
    return {};
  });
  // Only for a host whose press above answers one; "press" names it and is not needed here.
  commands.add("preview_drag", Runs::async, {"token", "press"},
               [&preview](const Caller& c, std::uint64_t token, std::uint64_t) {
                 return preview.drag(c.label, token);
               });
  commands.add("preview_material", Runs::async, {"token", "rect", "dpi", "cached"},
               [&preview](const Caller& c, std::uint64_t token, std::array<double, 4> rect,
                          double dpi, std::optional<bool>) -> Result<shell::Raw> {
                 PL_TRY(check_material(rect, dpi));
                 auto chosen = preview.selected(c.label);
                 if (!chosen)
                   return fail(std::move(chosen).error());
                 if (chosen->token != token)
                   return fail("图片已切换");
                 // No glass or liquid material on this desktop: the solid card is the answer.
                 return shell::Raw{};
               });
  commands.add("preview_material_stop", Runs::main, {}, [](const Caller& c) -> Status {
    if (c.label != "preview")
      return fail("不允许关闭预览材质");
    return {};
  });
}

}  // namespace pellora::preview
