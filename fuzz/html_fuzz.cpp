// Copied HTML: the text that the clipboard history derives from it.
#include "clipboard_history/html_text.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)pellora::clipboard_history::html_text::extract(
      std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
