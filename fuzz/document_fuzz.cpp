// Note documents: a page record as the island sends it to be saved, through the validator that
// stands before the database.
#include "base/json_record.h"
#include "storage/document.h"
#include "storage/page.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto page = pellora::json::parse_as<pellora::storage::Page>(text);
  if (!page)
    return 0;
  (void)pellora::storage::validate(*page);
  return 0;
}
