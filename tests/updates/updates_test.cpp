#include "updates/updates.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <vector>

#include "support/temp_dir.h"

namespace pellora::updates {
namespace {

namespace stdfs = std::filesystem;
using pellora::testing::read_file;
using pellora::testing::write_file;

TEST(UpdateStatus, StartsIdleAndWritesAllEightKeysInOrder) {
  pellora::testing::TempDir root;
  Updates updates(root.path());
  EXPECT_EQ(json::to_text(updates.status()),
            R"({"phase":"idle","version":null,"notes":"","bytes":0,"downloaded":0,"error":"",)"
            R"("automatic":true,"configurationError":false})");
  EXPECT_FALSE(stdfs::exists(root / "updates.json"));
  EXPECT_FALSE(updates.preparing());
}

TEST(UpdateStatus, NamedChangesSetOnlyTheirFields) {
  Status s;
  apply(s, change::Available{"1.2.0", "notes", 900});
  apply(s, change::Downloading{});
  apply(s, change::Progress{300});
  EXPECT_EQ(s.phase, Phase::downloading);
  EXPECT_EQ(s.downloaded, 300u);
  apply(s, change::DownloadFailed{"broken"});
  EXPECT_EQ(s.phase, Phase::available);
  EXPECT_EQ(s.error, "broken");
  EXPECT_EQ(s.downloaded, 0u);
  EXPECT_EQ(s.version, "1.2.0");
  apply(s, change::Checking{});
  EXPECT_EQ(s.error, "");
  apply(s, change::Current{});
  EXPECT_EQ(s.version, std::nullopt);
  EXPECT_EQ(s.bytes, 0u);
  EXPECT_EQ(s.notes, "");
  apply(s, change::Ready{900});
  apply(s, change::Preparing{});
  apply(s, change::Installing{});
  apply(s, change::InstallFailed{"no"});
  EXPECT_EQ(s.phase, Phase::ready);
  EXPECT_EQ(s.error, "no");
  EXPECT_EQ(s.downloaded, 900u);
}

TEST(UpdateAutomatic, RepairsUnreadablePreferences) {
  pellora::testing::TempDir root;
  write_file(root / "updates.json", "[false,5]");
  Updates updates(root.path());
  EXPECT_FALSE(updates.status().automatic);
  EXPECT_TRUE(updates.status().configuration_error);
  EXPECT_EQ(updates.preferences(), std::nullopt);

  std::vector<Status> sent;
  auto sink = [&](const Status& s) { sent.push_back(s); };
  auto status = update_automatic(updates, "settings", true, sink);
  ASSERT_TRUE(status) << status.error();
  EXPECT_TRUE(status->automatic);
  EXPECT_FALSE(status->configuration_error);
  EXPECT_EQ(read_file(root / "updates.json"), R"({"automatic":true,"lastCheck":0})");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], *status);
}

TEST(UpdateAutomatic, KeepsTheLastCheckAndRewritesAnUnchangedValue) {
  pellora::testing::TempDir root;
  write_file(root / "updates.json", R"({"automatic":false,"lastCheck":77})");
  Updates updates(root.path());
  ASSERT_TRUE(update_automatic(updates, "settings", false, nullptr));
  EXPECT_EQ(read_file(root / "updates.json"), R"({"automatic":false,"lastCheck":77})");
  struct stat st{};
  ASSERT_EQ(::stat((root / "updates.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the file was written anew";
}

TEST(UpdateAutomatic, RefusalsChangeNothing) {
  pellora::testing::TempDir root;
  Updates updates(root.path());
  int sent = 0;
  auto sink = [&](const Status&) { ++sent; };
  EXPECT_EQ(update_automatic(updates, "main", false, sink).error(), "请在关于与更新中操作");
  {
    auto busy = updates.try_operation();
    ASSERT_TRUE(busy);
    EXPECT_FALSE(updates.try_operation());
    EXPECT_EQ(update_automatic(updates, "settings", false, sink).error(),
              "更新操作正在进行，请稍候。");
  }
  if (::geteuid() != 0) {
    ::chmod(root.path().c_str(), 0500);
    EXPECT_EQ(update_automatic(updates, "settings", false, sink).error(), "无法保存更新设置");
    ::chmod(root.path().c_str(), 0700);
    EXPECT_TRUE(updates.status().automatic);
    EXPECT_EQ(updates.preferences(), (Preferences{true, 0}));
  }
  EXPECT_EQ(sent, 0);
  EXPECT_FALSE(stdfs::exists(root / "updates.json"));
  EXPECT_TRUE(updates.try_operation()) << "the operation lock came back";
}

TEST(UpdateStatusCommand, OnlyMainAndSettings) {
  pellora::testing::TempDir root;
  Updates updates(root.path());
  EXPECT_TRUE(update_status(updates, "main"));
  EXPECT_TRUE(update_status(updates, "settings"));
  EXPECT_EQ(update_status(updates, "clipboard").error(), "此窗口不能操作更新");
}

TEST(UpdateLeaseOfTheState, FailsWhileInstalling) {
  pellora::testing::TempDir root;
  Updates updates(root.path());
  EXPECT_TRUE(lease(updates));
  updates.update_lease()->set_installing(true);
  EXPECT_EQ(lease(updates).error(), "正在安装更新，请稍候。");
  EXPECT_TRUE(updates.installing());
}

}  // namespace
}  // namespace pellora::updates
