#include <gtest/gtest.h>

#include <string>

#include "native/paste.h"

namespace pellora::native::paste {
namespace {

// Ctrl (37) then V (55), with the call of the given number (from 1) failing.
TEST(TypeChord, EveryKeyPressedIsReleasedEvenWhenAKeyFails) {
  const struct {
    int failing;
    const char* sent;  // the calls made, "+" for a press, "-" for a release
    bool ok;
  } cases[] = {
      {0, "+37 +55 -55 -37", true},
      {1, "+37", false},              // nothing was pressed, nothing to release
      {2, "+37 +55 -37", false},      // V failed: Ctrl still comes up
      {3, "+37 +55 -55 -37", false},  // a failed release doesn't skip the next one
  };
  for (const auto& c : cases) {
    std::string sent;
    int calls = 0;
    const bool ok = type_chord({37, 55}, [&](bool pressed, std::uint8_t key) {
      sent += (sent.empty() ? "" : " ") + std::string(pressed ? "+" : "-") + std::to_string(key);
      return ++calls != c.failing;
    });
    EXPECT_EQ(sent, c.sent) << c.failing;
    EXPECT_EQ(ok, c.ok) << c.failing;
  }
}

}  // namespace
}  // namespace pellora::native::paste
