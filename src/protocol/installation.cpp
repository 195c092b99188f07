/*
 * Builds the text a user hands to an agent so that it installs one of the bundled skills. The
 * executable's location gives the paths of the command-line tool, the skill and the install
 * script; these must exist as files and are then quoted for the shell and set into a prompt. For
 * the animation bundle, the drawing section of the skill file is read and appended as well. The
 * functions keep no state, and the first problem found is returned as a message for the user.
 */
#include "protocol/installation.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/unique_fd.h"
#include "base/utf8.h"
#include "protocol/sys_error.h"

namespace pellora::protocol::installation {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTerminal = "本机终端";
constexpr std::string_view kPathAdvice =
    "请使用绝对路径或双引号内的 \"$HOME/...\"，避免用单引号包裹 ~。";
constexpr std::string_view kHeading = "\n## 原系列绘图提示词";
constexpr std::string_view kNotText = "技能文件不是有效的 UTF-8 文本";
constexpr std::string_view kUnreadable = "无法读取技能文件：";

// Unicode White_Space, as UTF-8.
constexpr std::string_view kSpaces[] = {
    "\t",     "\n",     "\v",     "\f",     "\r",     " ",      "\u0085", "\u00A0", "\u1680",
    "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008",
    "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000"};

// Goes round until a full pass removes nothing, because the table is tried in a fixed order. For a
// space, a tab and "x", the first pass has tried the tab before it removes the space, and the
// second removes the tab. Whole UTF-8 sequences are compared, so valid text is not cut inside a
// character.
std::string_view trim(std::string_view text) {
  for (bool changed = true; changed;) {
    changed = false;
    for (auto space : kSpaces) {
      if (text.starts_with(space)) {
        text.remove_prefix(space.size());
        changed = true;
      }
      if (text.ends_with(space)) {
        text.remove_suffix(space.size());
        changed = true;
      }
    }
  }
  return text;
}

Result<std::string> read_text(const fs::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd)
    return fail(std::string(kUnreadable) + SysError{errno, {}}.message());
  std::string text;
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    // A signal may interrupt the read before any data arrives; the loop then repeats it.
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return fail(std::string(kUnreadable) + SysError{errno, {}}.message());
    if (n == 0)
      break;
    // Validity is checked on the complete text, since a character may lie across two 16384-byte
    // chunks.
    text.append(buffer, static_cast<std::size_t>(n));
  }
  // The drawing prompts are copied into the prompt text, which must stay text.
  if (!utf8::valid(text))
    return fail(std::string(kNotText));
  return text;
}

// The error_code overload does not throw for file system errors; a path that cannot be examined
// counts as not regular.
bool regular(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);  // follows links
}

// The paths and `command` arrive already quoted for the shell and go in unchanged. The target
// placeholder inside `command` stands in single quotes, where the shell expands neither ~ nor
// $HOME, which is why the path advice comes with it.
std::string main_prompt(const std::string& version, const std::string& cli,
                        const std::string& skill, const std::string& script,
                        const std::string& command) {
  std::string t;
  t += "请为当前 Agent 安装或刷新 Pellora 技能（应用版本 " + version + "）。\n\n";
  t += "本机内置 CLI：" + cli + "\n";
  t += "本机内置 Skill：" + skill + "\n";
  t += "本机安装脚本：" + script + "\n\n";
  t += "1. 先确定你实际加载的技能目录及作用域，读取上述内置 SKILL.md。使用当前应用内置副本，"
       "不从远端 main 下载，不依赖 PATH、软链或开发环境。\n";
  t += "2. 将占位路径替换为你实际加载的技能目录中的 pellora 子目录。" + std::string(kPathAdvice) +
       "在 " + std::string(kTerminal) + " 中执行：\n\n";
  t += command + "\n\n";
  t += "脚本仅管理目标中的 SKILL.md 和 installation.json；重复安装会按摘要检查并刷新自己的副本，"
       "保留其他文件。若已有技能被用户改写或不属于此安装器，保留原文件并报告冲突，不强行覆盖。"
       "应用升级后再次使用本提示词刷新，Agent 目录中的副本不会自动更新。\n";
  t += "3. 读取安装后的 SKILL.md 与 installation.json，必要时按当前 Agent 的机制重新加载技能。"
       "通过上述完整 CLI 路径运行 --version、--help、status、list --limit 1；如有页面，"
       "使用返回的页面 ID 执行 read。这里只读验证，不创建或修改便笺、不打开窗口。核对 status 的 "
       "appVersion 与 --version 的 CLI 版本（两者独立）。记录实际技能目录、版本和结果，"
       "未验证的客户端不要宣称兼容。\n\n";
  t += "日后程序不存在时，报告“Pellora 未安装或已移动”，请用户从已安装应用重新复制提示词；"
       "卸载应用不会删除 Agent 的技能文件。\n";
  return t;
}

std::string animation_prompt(const std::string& version, const std::string& cli,
                             const std::string& skill, const std::string& command,
                             const std::string& drawing) {
  std::string t;
  t += "请为当前 Agent 安装或刷新 Pellora 动画制作 Skill（应用版本 " + version + "）。\n\n";
  t += "先读取本机随包技能 " + skill + "。确定当前 Agent 实际加载的技能目录。" +
       std::string(kPathAdvice) + "替换下方目标目录后在 " + std::string(kTerminal) +
       " 中执行：\n\n";
  // Options are appended to the finished command, so `command` must not end in a newline or a
  // separator.
  t += command + " -SkillName pellora-animation\n\n";
  t += "若检测到已有自定义文件，请保留原文件并报告冲突。\n";
  t += "读取目标目录的 SKILL.md 和 installation.json，并运行 " + cli +
       " import-icon --help 验证入口。按当前 Agent 的机制加载技能。\n";
  t += "如果我提供了角色或动作，请按 Skill 制作并加入「我的图标」，保留我当前选用的图标。"
       "如果还没指定，请问我想做什么动画。\n\n";
  // The heading is written again here because drawing_section returns the text without it. The
  // drawing text comes last, so its own content cannot split the instructions above.
  t += "## 原系列绘图提示词\n\n";
  t += drawing;
  return t;
}

}  // namespace

// Single quotes keep the shell from expanding anything in the path. A quote inside closes the
// string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
Result<std::string> quoted(const fs::path& path) {
  const std::string& text = path.native();
  if (!utf8::valid(text))
    return fail("安装路径不是有效的 Unicode");
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out.push_back(c);
  }
  out.push_back('\'');
  return out;
}

std::string drawing_section(std::string_view text) {
  // The heading is matched with the newline before it, so one on the very first line is not found.
  // Without a match the whole text is used, trimmed.
  std::size_t at = text.find(kHeading);
  if (at == std::string_view::npos)
    return std::string(trim(text));
  std::string_view rest = text.substr(at + kHeading.size());
  // Ends at the next second-level heading; "\n### " does not match, so subsections stay in. When
  // there is none, npos makes substr run to the end.
  std::size_t next = rest.find("\n## ");
  return std::string(trim(rest.substr(0, next)));
}

// Refuses other windows before looking at any path. The quoted words are made only after the file
// check, and an error from any step is returned without a partial prompt.
Result<std::string> agent_installation(const Where& where, Bundle bundle) {
  if (where.window_label != "settings")
    return fail("仅设置窗口可获取 Agent 安装提示词");
  if (!where.executable)
    return fail(where.executable.error());
  fs::path dir = where.executable->parent_path();
  if (dir.empty())
    return fail("无法定位安装目录");
  fs::path base = dir;
  // In a macOS application bundle the executable is in Contents/MacOS, while the skills come from
  // the resource directory. In any other layout they are expected beside the executable, and
  // resource_dir is not called.
  if (dir.filename() == "MacOS" && dir.parent_path().filename() == "Contents") {
    auto resources = where.resource_dir();
    if (!resources)
      return fail(resources.error());
    base = *resources;
  }
  bool animation = bundle == Bundle::animation;
  std::string name = animation ? "pellora-animation" : "pellora";
  fs::path cli = dir / "pellora-cli";
  fs::path skill = base / "skills" / name / "SKILL.md";
  // Both bundles use the script under "pellora", so the animation bundle needs that directory as
  // well as its own.
  fs::path script = base / "skills" / "pellora" / "install.sh";
  if (!regular(cli) || !regular(skill) || !regular(script))
    return fail("Agent 安装文件不完整，请重新安装 Pellora 后重试。");
  auto cli_word = installation::quoted(cli);
  if (!cli_word)
    return cli_word;
  auto script_word = installation::quoted(script);
  if (!script_word)
    return script_word;
  std::string command =
      "sh " + *script_word + " -Destination '<实际技能目录>/" + name + "' -CliPath " + *cli_word;
  std::string drawing;
  if (animation) {
    // Uses the plain path: the quoted form is meant for the shell and would not open.
    auto text = read_text(skill);
    if (!text)
      return fail(text.error());
    drawing = drawing_section(*text);
  }
  auto skill_word = installation::quoted(skill);
  if (!skill_word)
    return skill_word;
  if (animation)
    return animation_prompt(where.version, *cli_word, *skill_word, command, drawing);
  return main_prompt(where.version, *cli_word, *skill_word, *script_word, command);
}

}  // namespace pellora::protocol::installation
