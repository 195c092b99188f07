#include "app/files_wiring.h"

#include <future>

#include "app/collect_wiring.h"
#include "clipboard_history/derived.h"
#include "clipboard_history/pasteboard_values.h"
#include "native/file_drops.h"
#include "storage/commands.h"

namespace pellora::app {

namespace {

constexpr const char* kNoClipboard = "剪贴板操作已取消";

// Publishes the paths on the capture's reader thread, so that the copy is not recorded again.
Status copy_files(Services& services, const files::Paths& paths) {
  if (!services.clipboard_board)
    return fail(kNoClipboard);
  auto format = clipboard_history::native::files(paths);
  if (!format)
    return fail(std::move(format).error());
  clipboard_history::job::Publish job{.formats = {std::move(*format)},
                                      .generation = services.capture->generation()};
  auto written = job.reply.get_future();
  PL_TRY(services.capture->enqueue(std::move(job)));
  try {
    if (auto change = written.get(); !change)
      return fail(std::move(change).error());
  } catch (const std::future_error&) {
    return fail(kNoClipboard);
  }
  return {};
}

// The copied picture's PNG bytes (a TIFF made PNG), read only while the change count still
// equals `sequence`.
Result<std::optional<std::string>> clipboard_png(Services& services, std::uint64_t sequence) {
  if (!services.clipboard_board)
    return std::optional<std::string>{};
  auto offers = services.clipboard_board->read(static_cast<std::uint32_t>(sequence), false);
  if (!offers)
    return fail(std::move(offers).error());
  for (auto& offer : *offers)
    if (offer.name == "public.png" && !offer.bytes.empty())
      return std::optional<std::string>{std::move(offer.bytes)};
  // A picture offered only as TIFF is made PNG, as the quick collection does.
  for (auto& offer : *offers) {
    if (offer.name != "public.tiff" || offer.bytes.empty())
      continue;
    auto png = clipboard_history::derived::tiff_png(offer.bytes);
    if (!png)
      return fail(std::move(png).error());
    return std::optional<std::string>{std::move(*png)};
  }
  return std::optional<std::string>{};
}

}  // namespace

void register_file_commands(Services& services) {
  native::Desktop& desktop = *services.desktop;
  // The clipboard capture is built after this; each hook looks for the selection when called.
  files::NativeFiles native{
      .main = &desktop,
      .take_drop = [](std::string_view ticket) { return native::take_drop(ticket); },
      .choose = [&desktop](bool single) { return native::choose_files(desktop, "main", single); },
      .files =
          [&desktop](std::string_view json, bool drag, bool reveal) {
            return native::file_action(desktop, "main", json, drag, reveal);
          },
      .copy = [&services](const files::Paths& paths) { return copy_files(services, paths); },
      .clipboard_sequence = [&services]() -> std::uint64_t {
        return services.clipboard_board ? services.clipboard_board->sequence() : 0;
      },
      .clipboard_files =
          [&services](std::uint64_t sequence) -> Result<std::optional<files::Paths>> {
        if (!services.clipboard_board)
          return std::optional<files::Paths>{};
        return services.capture->clipboard().paste_files(static_cast<std::uint32_t>(sequence));
      },
      .clipboard_image =
          [&services](std::uint64_t sequence) { return clipboard_png(services, sequence); },
  };
  services.file_road.emplace(files::FileCommands{
      .road = {.store = *services.store, .lease = *services.updates.update_lease()},
      .native = std::move(native),
      .slot = services.import_slot});
  files::add_file_commands(services.commands, *services.file_road);
  services.commands.add("clipboard_has_files", shell::Runs::main, {},
                        [&services](const shell::Caller& caller) -> Result<bool> {
                          if (caller.label != "main")
                            return fail(storage::kMainOnly);
                          if (!services.clipboard_board)
                            return false;
                          auto& clipboard = services.capture->clipboard();
                          auto files = clipboard.paste_files(clipboard.sequence());
                          if (!files)
                            return fail(std::move(files).error());
                          return files->has_value();
                        });
  register_collect_command(services);
}

}  // namespace pellora::app
