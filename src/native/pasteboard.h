// The desktop's CLIPBOARD selection, on an X connection of its own. A watcher thread counts
// every owner change (XFixes) as the change count, and serves the data that we own; reads run
// on the calling thread over a second connection, each with a deadline and size caps, so that a
// stalled or huge owner costs one failed read and never blocks the main thread.
//
// Values travel under their stored names ("public.utf8-plain-text", ...); a file list is the
// JSON array of its "file:" URLs. The object is shared by all threads; one read and one write
// run at a time. After a failure nothing of ours stays on the selection but what was there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"

namespace pellora::native {

struct Offer {
  std::string name;
  std::string bytes;
};

class Pasteboard {
 public:
  // Connects to the display in DISPLAY; fails without one or without XFixes.
  static Result<std::unique_ptr<Pasteboard>> open();
  ~Pasteboard();

  // Owner changes seen since open, as the low 32 bits; cheap, any thread.
  std::uint32_t sequence() const;

  // What the owner offers, when the change count still equals `expected` before and after:
  // empty with no owner, nothing readable, or a secret. `files_only` reads only a file list.
  [[nodiscard]] Result<std::vector<Offer>> read(std::uint32_t expected, bool files_only);

  // Takes the selection with these values and answers the change count of that write; fails
  // for a name we cannot offer (before touching the selection) or when another owner came in
  // between.
  [[nodiscard]] Result<std::uint32_t> write(std::vector<Offer> offers);

  struct State;

 private:
  explicit Pasteboard(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace pellora::native
