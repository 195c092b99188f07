/*
 * Checks the embedded grant table, which decides by exact command key and window label whether a
 * call is allowed. A page that is not local is refused whatever its label, and the per-window
 * totals catch a grant added or dropped by accident.
 */
#include "shell/permissions.h"

#include <gtest/gtest.h>

#include "shell/embedded.h"

namespace pellora::shell {
namespace {

Permissions table() {
  return Permissions({embedded::kGrants, embedded::kGrantCount});
}

TEST(Permissions, GrantsFollowTheWindowTable) {
  Permissions p = table();
  struct Case {
    const char* key;
    const char* label;
    bool allowed;
  };
  // Several rows are near misses: Main differs from main only by case, and storage_savee has one
  // letter too many. Others show that a grant held by one window does not extend to another.
  const Case cases[] = {
      {"storage_save", "main", true},
      {"storage_save", "settings", false},
      {"appearance_get", "clipboard", true},
      {"plugin:event|listen", "search", true},
      {"plugin:event|listen", "other", false},
      {"session_info", "Main", false},
      {"session_info", "preview", true},
      {"session_info", "search", false},
      {"storage_savee", "main", false},
      {"plugin:window|close", "settings", false},
      {"plugin:event|emit", "main", false},
      {"plugin:window|minimize", "main", false},
      {"plugin:window|minimize", "preview", true},
      {"plugin:window|start_dragging", "clipboard", true},
      {"plugin:window|toggle_maximize", "clipboard", false},
      {"plugin:app|version", "settings", true},
      {"update_saved", "search", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(p.allows(c.key, c.label, true), c.allowed) << c.key << " from " << c.label;
  }
  EXPECT_FALSE(p.allows("appearance_get", "main", false)) << "foreign pages get nothing";
  // These totals must be updated together with the grant table.
  EXPECT_EQ(p.count("main"), 75u);
  EXPECT_EQ(p.count("settings"), 49u);
  EXPECT_EQ(p.count("preview"), 21u);
  EXPECT_EQ(p.count("search"), 17u);
  EXPECT_EQ(p.count("clipboard"), 16u);
  EXPECT_EQ(refusal("plugin:window|minimize"), "Command plugin:window|minimize not allowed by ACL");
}

}  // namespace
}  // namespace pellora::shell
