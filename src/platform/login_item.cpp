/*
 * Turns launch at login on and off by writing or deleting two files, and tells the current state
 * by reading them back. locate gathers the paths into a Place, and configure acts on it: without a
 * desired value it goes through query, false deletes, true writes. enabled and set_enabled stop
 * early outside production. After a change set_enabled asks enabled again and fails when the files
 * don't show the wanted state.
 */
#include "platform/login_item.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/unique_fd.h"
#include "base/utf8.h"
#include "platform/io_error.h"
#include "platform/preferences.h"

namespace pellora::platform::autostart {

namespace {

std::string os_text(int code) {
  return fs::IoError::os(code).message();
}

// The file's bytes, none when it is missing, too large or not a regular file.
Result<std::optional<std::string>> read_small(const std::filesystem::path& path) {
  // A symbolic link here fails the open and becomes an error, not none. O_NONBLOCK keeps a FIFO
  // from stalling the open before the type check turns it away.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd) {
    if (errno == ENOENT)
      return std::optional<std::string>{};
    return fail(os_text(errno));
  }
  struct stat info{};
  if (::fstat(fd.get(), &info) != 0)
    return fail(os_text(errno));
  if (!S_ISREG(info.st_mode) || info.st_size > static_cast<off_t>(kMaxJobBytes))
    return std::optional<std::string>{};
  std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return fail(os_text(errno));
    if (n == 0)
      break;
    done += static_cast<std::size_t>(n);
  }
  // If the file shrank after fstat, read reports the end early and this trims the unused zero
  // bytes.
  bytes.resize(done);
  return std::optional<std::string>(std::move(bytes));
}

Status remove_file(const std::filesystem::path& path) {
  // A missing file counts as removed, so switching off twice succeeds.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    return fail(os_text(errno));
  return {};
}

Status write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error)
    return fail(os_text(error.value()));
  auto written = preferences::write_text(path, bytes);
  if (!written)
    return fail(written.error().message());
  return {};
}

Result<bool> query(const Place& place) {
  auto job = read_small(job_path(place));
  if (!job)
    return fail(job.error());
  auto decoded = *job ? decode_job(**job) : std::nullopt;
  // A job that is missing or can't be decoded reads as off, not as an error. Comparing the whole
  // job also makes one written for another executable path read as off, for instance after the
  // program was moved.
  if (!decoded || *decoded != expected_job(place))
    return false;
  auto entry = read_small(entry_path(place));
  if (!entry)
    return fail(entry.error());
  // Compared byte for byte, so an entry edited by hand reads as off even if it would still start
  // the program.
  return *entry && **entry == desktop_entry(expected_job(place).program_arguments);
}

}  // namespace

Job expected_job(const Place& place) {
  return {.label = place.identifier,
          .associated = {},
          .program_arguments = {place.executable.string(), kArgument},
          .run_at_load = true};
}

std::filesystem::path job_path(const Place& place) {
  // The suffix is added as text because replace_extension would cut an identifier at its last dot:
  // "a.b" would become "a.plist".
  return place.home / "Library/LaunchAgents" / (place.identifier + ".plist");
}

std::filesystem::path entry_path(const Place& place) {
  return place.config_home / "autostart" / (place.identifier + ".desktop");
}

Result<Place> locate(std::string_view identifier) {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0')
    return fail("无法定位用户目录");
  Place place{.identifier = std::string(identifier), .home = home};
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG base directories want.
  if (config != nullptr && config[0] == '/')
    place.config_home = config;
  else
    place.config_home = place.home / ".config";
  std::error_code error;
  // The link names the running binary, so the result depends neither on argv[0] nor on the working
  // directory.
  place.executable = std::filesystem::canonical("/proc/self/exe", error);
  if (error)
    return fail(os_text(error.value()));
  if (!utf8::valid(place.executable.string()))
    return fail("invalid input parameter");
  return place;
}

Result<bool> configure(const Place& place, std::optional<bool> desired) {
  if (!desired)
    return query(place);
  if (!*desired) {
    // The entry goes first because it is what the desktop starts: if removing the job then fails,
    // launch at login is already off.
    PL_TRY(remove_file(entry_path(place)));
    PL_TRY(remove_file(job_path(place)));
    return false;
  }
  Job job = expected_job(place);
  auto encoded = encode_job(job);
  if (!encoded)
    return fail(encoded.error());
  // The job goes first, so on a first registration a failure in between leaves no entry: nothing
  // starts, and query answers false.
  PL_TRY(write_file(job_path(place), *encoded));
  PL_TRY(write_file(entry_path(place), desktop_entry(job.program_arguments)));
  return true;
}

Result<bool> enabled(bool production, std::string_view identifier) {
  if (!production)
    return false;
  auto place = locate(identifier);
  if (!place)
    return fail(place.error());
  return configure(*place, std::nullopt);
}

Status set_enabled(bool production, std::string_view identifier, bool on) {
  if (!production)
    return fail("请在安装后的正式程序中配置开机启动");
  auto place = locate(identifier);
  if (!place)
    return fail(place.error());
  auto changed = configure(*place, on);
  if (!changed)
    return fail(changed.error());
  auto now = enabled(production, identifier);
  if (!now)
    return fail(now.error());
  if (*now != on)
    return fail("开机启动注册未生效，请重试");
  return {};
}

}  // namespace pellora::platform::autostart
