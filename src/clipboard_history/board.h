// The desktop's clipboard as the capture sees it, and the bridge that turns its values into
// snapshots and back. `Board` is supplied by app/ (the X selection) or by tests; `Clipboard`
// adds the checks and the user's sentences. Any thread; the capture calls it from its reader.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "clipboard_history/formats.h"
#include "clipboard_history/pasteboard_read.h"

namespace pellora::clipboard_history::native {

class Board {
 public:
  virtual ~Board() = default;
  // The change count: raised by every new owner, our own writes included.
  virtual std::uint32_t sequence() = 0;
  // The offered values under stored names, read only while the count equals `expected`.
  virtual Result<std::vector<formats::Format>> read(std::uint32_t expected, bool files_only) = 0;
  // Takes the clipboard with these values; the change count of the write.
  virtual Result<std::uint32_t> write(std::vector<formats::Format> formats) = 0;
};

class Clipboard {
 public:
  explicit Clipboard(Board& board) : board_(board) {}

  std::uint32_t sequence() { return board_.sequence(); }
  // Nothing when the copy holds nothing capturable; else the snapshot and its marker.
  [[nodiscard]] Result<std::optional<Read>> snapshot(std::uint32_t expected, bool files_only);
  // Writes the formats in canonical order with the marker (none when empty).
  [[nodiscard]] Result<std::uint32_t> publish(const std::vector<formats::Format>& formats,
                                              std::string_view marker);
  // As publish, after `still_wanted` answered true just before the write.
  [[nodiscard]] Result<std::uint32_t> publish_checked(const std::vector<formats::Format>& formats,
                                                      std::string_view marker,
                                                      const std::function<bool()>& still_wanted);
  // The local paths of the clipboard's file list; nothing without one.
  [[nodiscard]] Result<std::optional<std::vector<std::string>>> paste_files(std::uint32_t expected);

 private:
  Result<std::vector<formats::Format>> prepared(const std::vector<formats::Format>& formats,
                                                std::string_view marker);
  Board& board_;
};

}  // namespace pellora::clipboard_history::native
