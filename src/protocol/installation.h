// The prompt that tells an external coding agent how to install the companion's skill files
// from this installation: it locates the companion, the skill file and the install script,
// quotes their paths for a POSIX shell and fills one of two fixed templates. Reads only the
// three files' presence (and the animation skill's text); changes nothing. Main thread, as
// the body of the settings window's command; the caller supplies what the shell knows.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace pellora::protocol::installation {

enum class Bundle { main, animation };

struct Where {
  std::string window_label;                                     // the calling window
  Result<std::filesystem::path> executable;                     // the running executable
  std::function<Result<std::filesystem::path>()> resource_dir;  // the bundle's resources
  std::string version;                                          // the application's, "0.1.15"
};

// The path as one POSIX shell word: '…' with every ' written '\''.
[[nodiscard]] Result<std::string> quoted(const std::filesystem::path& path);
// The text after "\n## 原系列绘图提示词" up to the next "\n## " (or the whole text when the
// heading is absent), trimmed of Unicode white space.
std::string drawing_section(std::string_view skill_text);

// The prompt text, or the user-facing sentence of the first failure.
[[nodiscard]] Result<std::string> agent_installation(const Where& where, Bundle bundle);

}  // namespace pellora::protocol::installation
