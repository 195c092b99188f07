#include <gtest/gtest.h>

#include "native/pasteboard_state.h"

namespace pellora::native {
namespace {

TEST(SelectionClear, EndsOnlyTheOwnershipItNamesAcrossTheClocksWrap) {
  const struct {
    xcb_timestamp_t clear, owned_since;
    bool write_pending, ends;
  } cases[] = {
      {5'000, 1'000, false, true},             // a later owner took it
      {1'000, 1'000, false, true},             // at the very time we took it
      {999, 1'000, false, false},              // sent for our earlier ownership
      {XCB_CURRENT_TIME, 1'000, false, true},  // no time given
      {5'000, 1'000, true, false},             // a write still waits for its owner change
      // Taken just before the server's clock wrapped, cleared just after: later, not older.
      {0x0000'0010, 0xffff'ff00, false, true},
      // Taken just after the wrap; a clear stamped just before it is the older one.
      {0xffff'ff00, 0x0000'0010, false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(clear_ends_ownership(c.clear, c.owned_since, c.write_pending), c.ends)
        << c.clear << " after " << c.owned_since;
}

}  // namespace
}  // namespace pellora::native
