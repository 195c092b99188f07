// Copied RTF: the reader, and the merge that writes documents back out and must read again.
#include "clipboard_history/rich_text.h"
#include "clipboard_history/rtf.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace rtf = pellora::clipboard_history::rtf;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto document = rtf::read(text);
  if (!document)
    return 0;
  // What the merge writes is read again by whoever pastes it, so it must stay readable.
  const auto joined = rtf::write_joined({*document, *document});
  if (!rtf::read(joined))
    std::abort();
  (void)pellora::clipboard_history::native::rtf_text(text);
  return 0;
}
