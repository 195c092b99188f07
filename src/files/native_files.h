// The desktop's file functions as the file commands reach them: the open panel, the pending
// drop and the file actions run on the main thread only, reached by posting and waiting; the
// copy goes through the clipboard's own writer. app/ supplies each function.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/main_queue.h"
#include "base/result.h"
#include "files/receive.h"

namespace pellora::files {

struct NativeFiles {
  MainQueue* main = nullptr;
  // The pending drop's JSON path list for `ticket`, once; none for any other ticket.
  std::function<std::optional<std::string>(std::string_view ticket)> take_drop;
  // The chosen paths as JSON, "" when the user cancelled, none for a non-local choice.
  std::function<std::optional<std::string>(bool single)> choose;
  // Opens the first file, reveals them all, or drags them all out; false when not done.
  std::function<bool(std::string_view json, bool drag, bool reveal)> files;
  // Publishes the paths as the clipboard's file list; unset until a clipboard writer exists.
  std::function<Status(const Paths& paths)> copy;
  // The clipboard's change count now, and its file list as of that count (none without one).
  std::function<std::uint64_t()> clipboard_sequence;
  std::function<Result<std::optional<Paths>>(std::uint64_t sequence)> clipboard_files;
  // The clipboard's PNG picture as of that count (a screenshot), none without one.
  std::function<Result<std::optional<std::string>>(std::uint64_t sequence)> clipboard_image;
};

// Native answers: none is an incomplete list, "" nothing chosen, else a JSON array of strings.
[[nodiscard]] Result<std::optional<Paths>> decode(const std::optional<std::string>& data);

// Redeems a drop ticket on the main thread; called from a pool thread.
[[nodiscard]] Result<std::optional<Paths>> drop_paths(NativeFiles& native, std::string_view ticket);

// "open", "reveal", "drag" or "copy" on paths already checked to exist; from a pool thread.
[[nodiscard]] Status action(NativeFiles& native, const Paths& paths, std::string_view action);

}  // namespace pellora::files
