/*
 * Builds a throwaway installation on disk and checks the text an agent is given for installing the
 * skills from it. The text is assembled from the location of the executable, shell-quoted paths
 * and, for the animation bundle, a section cut out of its skill file. Refusals are compared by
 * their exact message, so the order in which the checks run shows as well.
 */
#include "protocol/installation.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace pellora::protocol::installation {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// A development layout: the executables with skills/ beside them.
struct Layout {
  // Declared before bin because members are initialised in this order and bin is built from root.
  TempDir root;
  fs::path bin;
  explicit Layout(std::string folder = "bin") : bin(root / folder) {
    fs::create_directories(bin / "skills/pellora");
    fs::create_directories(bin / "skills/pellora-animation");
    testing::write_file(bin / "pellora-cli", "");
    testing::write_file(bin / "skills/pellora/SKILL.md", "main");
    testing::write_file(bin / "skills/pellora/install.sh", "");
    // The wanted section sits between two headings and is padded with spaces and U+3000, so a
    // correct cut gives just "draw this".
    testing::write_file(bin / "skills/pellora-animation/SKILL.md",
                        "# A\n\n## 原系列绘图提示词\n\n  draw this \u3000\n## Next\nmore");
  }
  // Passes a lookup callback that always fails. Its "no shell" message surfaces only where the
  // code consults the callback, which reveals which layout was assumed.
  Where where(std::string label = "settings") const {
    return Where{label, bin / "pellora", [] { return Result<fs::path>(fail("no shell")); },
                 "0.1.15"};
  }
};

TEST(Installation, QuotesForAPosixShell) {
  // An apostrophe cannot be escaped inside single quotes, so the quoting closes, adds \' and
  // reopens.
  EXPECT_EQ(*installation::quoted("/Users/a/Work's Apps/x"), "'/Users/a/Work'\\''s Apps/x'");
  EXPECT_EQ(*installation::quoted("/a b"), "'/a b'");
  EXPECT_EQ(quoted("/a/\xff").error(), "安装路径不是有效的 Unicode");
}

// The section runs to the next "## " heading or to the end of the text. A file without the heading
// is used whole, and the trimming includes U+00A0.
TEST(Installation, DrawingSection) {
  EXPECT_EQ(drawing_section("x\n## 原系列绘图提示词\n\n p \n## B\nq"), "p");
  EXPECT_EQ(drawing_section("x\n## 原系列绘图提示词\nonly"), "only");
  EXPECT_EQ(drawing_section("\u00A0 whole file \n"), "whole file");
}

TEST(Installation, MainPromptNamesTheFilesOfThisInstallation) {
  // The folder has both a space and an apostrophe, so any path put into the command unquoted would
  // break the expected text.
  Layout layout("Work's Apps");
  auto text = agent_installation(layout.where(), Bundle::main);
  ASSERT_TRUE(text) << text.error();
  std::string bin = layout.bin.string();
  // Qualified because a std::string argument also brings std::quoted into the overload set.
  auto q = [&](std::string p) { return *installation::quoted(p); };
  EXPECT_TRUE(text->starts_with("请为当前 Agent 安装或刷新 Pellora 技能（应用版本 0.1.15）。\n\n"));
  EXPECT_NE(text->find("本机内置 CLI：" + q(bin + "/pellora-cli") + "\n"), std::string::npos);
  EXPECT_NE(text->find("\n\nsh " + q(bin + "/skills/pellora/install.sh") +
                       " -Destination '<实际技能目录>/pellora' -CliPath " +
                       q(bin + "/pellora-cli") + "\n\n"),
            std::string::npos);
  EXPECT_NE(text->find("Work'\\''s Apps"), std::string::npos);
  EXPECT_TRUE(text->ends_with("卸载应用不会删除 Agent 的技能文件。\n"));
}

TEST(Installation, AnimationPromptEndsWithTheDrawingSection) {
  Layout layout;
  auto text = agent_installation(layout.where(), Bundle::animation);
  ASSERT_TRUE(text) << text.error();
  // Both bundles run the one install.sh in the main skill's folder; the destination and -SkillName
  // select the animation skill.
  EXPECT_NE(
      text->find("/skills/pellora/install.sh' -Destination '<实际技能目录>/pellora-animation'"),
      std::string::npos);
  EXPECT_NE(text->find("/pellora-cli' -SkillName pellora-animation\n"), std::string::npos);
  EXPECT_TRUE(text->ends_with("## 原系列绘图提示词\n\ndraw this"));
}

TEST(Installation, Refusals) {
  Layout layout;
  // The files are complete here, so the window label alone causes the refusal.
  EXPECT_EQ(agent_installation(layout.where("main"), Bundle::main).error(),
            "仅设置窗口可获取 Agent 安装提示词");
  fs::remove(layout.bin / "skills/pellora/install.sh");
  EXPECT_EQ(agent_installation(layout.where(), Bundle::animation).error(),
            "Agent 安装文件不完整，请重新安装 Pellora 后重试。");
  // The drawing prompts would be copied into the prompt; bytes that are no text are refused.
  testing::write_file(layout.bin / "skills/pellora/install.sh", "");
  testing::write_file(layout.bin / "skills/pellora-animation/SKILL.md",
                      "\n## 原系列绘图提示词\n\xff");
  EXPECT_EQ(agent_installation(layout.where(), Bundle::animation).error(),
            "技能文件不是有效的 UTF-8 文本");
  // The main text does not include the animation file, so the broken bytes there do not matter.
  EXPECT_TRUE(agent_installation(layout.where(), Bundle::main));
  // In a macOS bundle path the callback is consulted even though skills/ lies beside the
  // executable, and its error is passed on unchanged.
  Layout bundled("Pellora.app/Contents/MacOS");
  EXPECT_EQ(agent_installation(bundled.where(), Bundle::main).error(), "no shell");
}

}  // namespace
}  // namespace pellora::protocol::installation
