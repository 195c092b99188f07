// The skill install script: it manages SKILL.md and installation.json only, refreshes its own
// copy and keeps a file that the user changed.
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/temp_dir.h"

namespace pellora::cli {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

struct Skills {
  TempDir root;  // a copy of the shipped skills/ folder, so that a new release can be simulated
  fs::path target = root / "agent/pellora";
  Skills() { fs::copy(PELLORA_SKILLS_PATH, root / "skills", fs::copy_options::recursive); }
  int install(const std::string& skill = "pellora") const { return install_into(target, skill); }
  // Run from inside the copy, so that a relative destination could only land there.
  int install_into(const fs::path& destination, const std::string& skill = "pellora",
                   const std::string& cli = PELLORA_CLI_PATH) const {
    return script("-Destination '" + destination.string() + "' -CliPath '" + cli + "' -SkillName " +
                  skill + " >/dev/null 2>&1");
  }
  int script(const std::string& arguments) const {
    std::string command = "cd '" + root.path().string() + "' && sh '" +
                          (root / "skills/pellora/install.sh").string() + "' " + arguments;
    return WEXITSTATUS(std::system(command.c_str()));
  }
  std::string shipped(const std::string& skill = "pellora") const {
    return read_file(root / "skills" / skill / "SKILL.md");
  }
};

TEST(InstallScript, InstallsRefreshesAndKeepsOtherFiles) {
  Skills skills;
  ASSERT_EQ(skills.install(), 0);
  EXPECT_EQ(read_file(skills.target / "SKILL.md"), skills.shipped());
  auto record = read_file(skills.target / "installation.json");
  EXPECT_NE(record.find(PELLORA_CLI_PATH), std::string::npos);
  EXPECT_NE(record.find("\"cliVersion\":\"0.1.0\""), std::string::npos);

  write_file(skills.target / "notes.md", "mine");
  write_file(skills.root / "skills/pellora/SKILL.md", "a newer release\n");
  ASSERT_EQ(skills.install(), 0);
  EXPECT_EQ(read_file(skills.target / "SKILL.md"), "a newer release\n");
  EXPECT_EQ(read_file(skills.target / "notes.md"), "mine");
}

TEST(InstallScript, NeverOverwritesAChangedOrForeignSkill) {
  Skills skills;
  ASSERT_EQ(skills.install(), 0);
  write_file(skills.target / "SKILL.md", "edited by the user\n");
  write_file(skills.root / "skills/pellora/SKILL.md", "a newer release\n");
  EXPECT_EQ(skills.install(), 3);
  EXPECT_EQ(read_file(skills.target / "SKILL.md"), "edited by the user\n");

  Skills foreign;
  fs::create_directories(foreign.target);
  write_file(foreign.target / "SKILL.md", "someone else's skill\n");
  EXPECT_EQ(foreign.install(), 3);
  EXPECT_EQ(read_file(foreign.target / "SKILL.md"), "someone else's skill\n");
  EXPECT_FALSE(fs::exists(foreign.target / "installation.json"));
}

TEST(InstallScript, RefusesADestinationThatIsNotAbsolute) {
  Skills skills;
  for (const char* destination : {"<实际技能目录>/pellora", "agent/pellora", "~/skills/pellora"}) {
    EXPECT_EQ(skills.install_into(destination), 2) << destination;
    EXPECT_FALSE(fs::exists(skills.root / fs::path(destination).begin()->string())) << destination;
  }
}

TEST(InstallScript, RefusesPathsItCouldNotRecordAsJson) {
  Skills skills;
  for (const char* name : {"agent/line\nbreak", "agent/tab\there", "agent/bell\a"}) {
    fs::path destination = skills.root / name;
    EXPECT_EQ(skills.install_into(destination), 2) << name;
    EXPECT_FALSE(fs::exists(destination)) << name;
  }
}

// The record is read by an agent from any folder and under a HOME of its own: the CLI's path is
// absolute and the user's home folder is the one of the user database.
TEST(InstallScript, RecordsAnAbsoluteCliAndTheUsersHome) {
  Skills skills;
  fs::copy_file(PELLORA_CLI_PATH, skills.root / "pellora-cli");
  ASSERT_EQ(skills.script("-Destination '" + skills.target.string() +
                          "' -CliPath ./pellora-cli >/dev/null 2>&1"),
            0);
  auto record = read_file(skills.target / "installation.json");
  EXPECT_NE(record.find("\"cliPath\":\"" + (skills.root / "pellora-cli").string() + "\""),
            std::string::npos)
      << record;
  EXPECT_NE(record.find(std::string("\"home\":\"") + ::getpwuid(::getuid())->pw_dir + "\""),
            std::string::npos)
      << record;

  EXPECT_EQ(skills.script("--help | grep -q '^Usage: sh install.sh -Destination DIR'"), 0);
  EXPECT_EQ(skills.script("-Destination '" + skills.target.string() +
                          "' -CliPath '~/pellora-cli' 2>/dev/null"),
            2);
}

TEST(InstallScript, InstallsTheAnimationSkill) {
  Skills skills;
  ASSERT_EQ(skills.install("pellora-animation"), 0);
  EXPECT_EQ(read_file(skills.target / "SKILL.md"), skills.shipped("pellora-animation"));
  EXPECT_NE(read_file(skills.target / "SKILL.md").find("\n## 原系列绘图提示词"), std::string::npos);
}

// Whichever skill an agent loads, it runs the CLI from the record as the user whose notes it
// edits: a CLI run under the agent's own HOME would feed a second, empty application.
TEST(InstallScript, EverySkillRunsTheRecordedCliUnderTheRecordedHome) {
  for (const char* skill : {"pellora", "pellora-animation"}) {
    Skills skills;
    ASSERT_EQ(skills.install(skill), 0) << skill;
    auto record = read_file(skills.target / "installation.json");
    EXPECT_NE(record.find("\"home\":\"/"), std::string::npos) << record;
    EXPECT_NE(record.find("\"cliPath\":\"/"), std::string::npos) << record;
    EXPECT_NE(read_file(skills.target / "SKILL.md").find("HOME=\"$home\" \"$cliPath\""),
              std::string::npos)
        << skill;
  }
}

}  // namespace
}  // namespace pellora::cli
