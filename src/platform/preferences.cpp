#include "platform/preferences.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <random>

#include "base/unique_fd.h"
#include "platform/fd_io.h"
#include "platform/managed_dir.h"

namespace pellora::platform::preferences {
namespace {

constexpr int kNameDraws = 100;
// Each file holds one small value; a longer one is unreadable.
constexpr std::uint64_t kMaxFileBytes = 65'536;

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

// Replaces `name` in the open directory `dir`, whose path `shown` names it in errors.
fs::IoResult<void> write_at(int dir, const std::filesystem::path& shown, const std::string& name,
                            std::string_view text) {
  std::string temp;
  UniqueFd file;
  for (int draw = 0; draw < kNameDraws && !file; ++draw) {
    temp = draw_temporary_name();
    file.reset(::openat(dir, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!file && errno != EEXIST)
      return std::unexpected(failure(errno, shown / temp));
  }
  if (!file)
    return std::unexpected(failure(EEXIST, shown / temp));
  auto done = fs::write_all(file.get(), text);
  if (done)
    done = fs::flush_to_disk(file.get());
  if (done && ::renameat(dir, temp.c_str(), dir, name.c_str()) != 0)
    done = fs::os_error(errno);
  if (!done) {
    ::unlinkat(dir, temp.c_str(), 0);
    return std::unexpected(failure(done.error().code, shown / temp));
  }
  return {};
}

}  // namespace

Content read_content(const std::filesystem::path& path) {
  // Reached like every other file of the data root: a link on the way, or at the name itself,
  // leads the read nowhere else, and a file far larger than any value it could hold is not read.
  auto dir = fs::managed::ManagedDir::open(path.parent_path(), "", false);
  if (!dir)
    return dir.error().code == ENOENT ? Content{Missing{}} : Content{Damaged{}};
  const std::string name = path.filename().string();
  struct stat st{};
  if (::fstatat(dir->fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? Content{Missing{}} : Content{Damaged{}};
  auto text = dir->read_regular(name, kMaxFileBytes, false);
  if (!text || !*text)
    return Damaged{};
  return std::move(**text);
}

bool plausible(std::string_view text) {
  auto first = text.find_first_not_of(" \t\n\f\r");
  return first == std::string_view::npos || text[first] != '[';
}

fs::IoResult<void> write_text(const std::filesystem::path& path, std::string_view text) {
  const auto dir = path.parent_path();
  UniqueFd opened(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!opened)
    return std::unexpected(failure(errno, dir));
  return write_at(opened.get(), dir, path.filename().string(), text);
}

fs::IoResult<void> write_text_in(const std::filesystem::path& data_root, std::string_view name,
                                 std::string_view text) {
  auto dir = fs::managed::ManagedDir::open(data_root, "", false);
  if (!dir)
    return std::unexpected(dir.error());
  return write_at(dir->fd(), data_root, std::string(name), text);
}

}  // namespace pellora::platform::preferences
