// Launch at login: the application's own per-user job description, "Library/LaunchAgents/
// <identifier>.plist" below HOME, and beside it an XDG autostart entry with the same arguments,
// which is what this desktop actually starts. The switch reads on only when both match what
// this executable would write; nothing about it is kept in memory.
//
// Blocking file calls on the calling thread, short and bounded (the job is read up to 64 KiB).
// Callers serialise changes. A failed write leaves the previous files as they were.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace pellora::platform::autostart {

inline constexpr std::size_t kMaxJobBytes = 65536;
inline constexpr const char* kArgument = "--autostart";

struct Job {
  std::string label;
  std::vector<std::string> associated;  // always empty; always written
  std::vector<std::string> program_arguments;
  bool run_at_load = true;
  bool operator==(const Job&) const = default;
};

// Where the files go and which executable they start.
struct Place {
  std::string identifier;
  std::filesystem::path home;
  std::filesystem::path config_home;  // XDG_CONFIG_HOME, or HOME/.config
  std::filesystem::path executable;   // canonical
};

// The binary property list, or the encoder's failure.
[[nodiscard]] Result<std::string> encode_job(const Job& job);
// Binary or XML; none for anything that isn't exactly this job's four keys and types.
std::optional<Job> decode_job(std::string_view bytes);

// One Exec argument quoted and escaped as the desktop entry format wants, "%" included.
std::string exec_argument(std::string_view argument);
// The whole autostart entry that starts `arguments`.
std::string desktop_entry(const std::vector<std::string>& arguments);

Job expected_job(const Place& place);
std::filesystem::path job_path(const Place& place);
std::filesystem::path entry_path(const Place& place);

// HOME, the XDG folder and this process's canonical executable; "无法定位用户目录" without
// a home. A path that isn't UTF-8 is "invalid input parameter".
[[nodiscard]] Result<Place> locate(std::string_view identifier);

// Registers (true), unregisters (false) or queries (none) at `place`.
[[nodiscard]] Result<bool> configure(const Place& place, std::optional<bool> desired);

// The settings switch. Outside production: off, and it cannot be changed.
[[nodiscard]] Result<bool> enabled(bool production, std::string_view identifier);
[[nodiscard]] Status set_enabled(bool production, std::string_view identifier, bool on);

}  // namespace pellora::platform::autostart
