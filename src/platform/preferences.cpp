#include "platform/preferences.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <random>

#include "base/unique_fd.h"
#include "platform/fd_io.h"

namespace pellora::platform::preferences {
namespace {

constexpr int kNameDraws = 100;

std::string draw_temporary_name() {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 engine{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::string name = ".tmp";
  for (int i = 0; i < 6; ++i)
    name.push_back(kAlphabet[pick(engine)]);
  return name;
}

fs::IoError failure(int code, const std::filesystem::path& temp) {
  return fs::IoError{code, false, "preference file " + temp.string()};
}

}  // namespace

Content read_content(const std::filesystem::path& path) {
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file) {
    struct stat st{};
    if (errno == ENOENT && ::lstat(path.c_str(), &st) != 0 && errno == ENOENT)
      return Missing{};
    return Damaged{};
  }
  auto text = fs::read_capped(file.get(), 0, std::numeric_limits<std::uint64_t>::max());
  if (!text || !*text)
    return Damaged{};
  return std::move(**text);
}

bool plausible(std::string_view text) {
  auto first = text.find_first_not_of(" \t\n\f\r");
  return first == std::string_view::npos || text[first] != '[';
}

fs::IoResult<void> write_text(const std::filesystem::path& path, std::string_view text) {
  auto dir = path.parent_path();
  std::filesystem::path temp;
  UniqueFd file;
  for (int draw = 0; draw < kNameDraws && !file; ++draw) {
    temp = dir / draw_temporary_name();
    file.reset(::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!file && errno != EEXIST)
      return std::unexpected(failure(errno, temp));
  }
  if (!file)
    return std::unexpected(failure(EEXIST, temp));
  auto done = fs::write_all(file.get(), text);
  if (done)
    done = fs::flush_to_disk(file.get());
  if (done && ::rename(temp.c_str(), path.c_str()) != 0)
    done = fs::os_error(errno);
  if (!done) {
    ::unlink(temp.c_str());
    return std::unexpected(failure(done.error().code, temp));
  }
  return {};
}

}  // namespace pellora::platform::preferences
