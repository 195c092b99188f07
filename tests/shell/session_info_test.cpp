/*
 * Checks the record that describes the running process to a window, both as exact JSON and for a
 * profile other than production. The calling window's label is passed through, and the last
 * argument decides which kind of storage is reported.
 */
#include "shell/session_info.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace pellora::shell {
namespace {

using protocol::runtime::Profile;

TEST(SessionInfo, DescribesTheProcessToTheCallingWindow) {
  // Only the data root is set, so the expected production profile and the false automation flag
  // come from the defaults of Host.
  Host host{.data_root = "/home/u/Library/Application Support/Pellora/production"};
  auto info = session_info(host, Caller{"settings"}, "app.pellora.desktop", true);
  ASSERT_TRUE(info);
  EXPECT_EQ(json::to_text(*info),
            R"({"platform":"linux","profile":"production","identifier":"app.pellora.desktop",)"
            R"("dataRoot":"/home/u/Library/Application Support/Pellora/production",)"
            R"("window":"settings","storage":"sqlite","automation":false,"processId":)" +
                std::to_string(getpid()) + "}");
  EXPECT_EQ(json::to_text(*info),
            json::to_text(*session_info(host, Caller{"settings"}, "app.pellora.desktop", true)))
      << "nothing in it changes between calls";
}

TEST(SessionInfo, OtherProfilesTestRunsLabModeAndUndecodableRoots) {
  // The bytes FF and C3 do not form valid UTF-8 here, because C3 needs a continuation byte and is
  // followed by a bracket. Each becomes one U+FFFD, while the bracket and the complete three-byte
  // character after it are kept.
  Host host{.data_root = std::string("/tmp/\xff\xc3(x\xe4\xb8\xad"),
            .profile = Profile::automation,
            .automation = true};
  auto info = session_info(host, Caller{"main"}, "app.pellora.desktop", false);
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->automation) << "a test run says so";
  // Outside production the profile name is appended to the identifier.
  EXPECT_EQ(info->identifier, "app.pellora.desktop.automation");
  EXPECT_EQ(info->profile, "automation");
  EXPECT_EQ(info->storage, "volatile-substitute");
  EXPECT_EQ(info->data_root, "/tmp/\xEF\xBF\xBD\xEF\xBF\xBD(x\xe4\xb8\xad");
}

}  // namespace
}  // namespace pellora::shell
