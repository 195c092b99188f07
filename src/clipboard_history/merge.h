// Turning the history entries that the user chose into the one list of formats written to
// the pasteboard, refusing every combination that would lose content. Pure computation over
// stored snapshots, run on the blocking pool.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "clipboard_history/formats.h"

namespace pellora::clipboard_history::merge {

// The plain text of one entry: its text, else that of its RTF, else that of its HTML.
[[nodiscard]] Result<std::string> text(const formats::Snapshot& snapshot);

// The formats for the entries in the order given (joined from the last to the first); `plain`
// asks for plain text only.
[[nodiscard]] Result<std::vector<formats::Format>> build(
    const std::vector<formats::Snapshot>& entries, bool plain);

// `text` as HTML: entities for "&", "<" and ">", and "<br>" for each line break.
std::string escaped(std::string_view text);

}  // namespace pellora::clipboard_history::merge
