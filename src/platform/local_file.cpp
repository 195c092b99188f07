/*
 * Turns a path chosen by the user into a checked, open descriptor and reads it within a byte
 * limit. LocalFile::open tests the text, resolves links through canonical, checks the type by
 * path, opens the file, then checks type and mount on the descriptor. read moves the descriptor
 * out of the object, so a LocalFile can be read once.
 */
#include "platform/local_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>

#include "base/utf8.h"
#include "platform/fd_io.h"

namespace pellora::platform::fs {
namespace {

constexpr const char* kUnreadablePath = "文件路径无法读取";
constexpr const char* kNotLocalPath = "仅接收本地磁盘上的普通文件";
constexpr const char* kUnavailable = "文件不可用，请检查原文件";
constexpr const char* kNotRegular = "不接收文件夹、设备或网络文件";
constexpr const char* kReadFailed = "无法读取图片";
constexpr const char* kTooLarge = "每张图片须在 8 MiB 以内";

Result<std::string> canonical(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                       &std::free);
  if (!resolved)
    return fail(kUnavailable);
  std::string text(resolved.get());
  if (!utf8::valid(text))
    return fail(kUnreadablePath);
  if (!clipboard_path(text))
    return fail(kNotRegular);
  return text;
}

}  // namespace

Result<LocalFile> LocalFile::open(std::string_view path) {
  if (!utf8::valid(path))
    return fail(kUnreadablePath);
  if (!clipboard_path(path))
    return fail(kNotLocalPath);
  auto real = canonical(std::string(path));
  if (!real)
    return fail(real.error());
  struct stat st{};
  if (::stat(real->c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return fail(kNotRegular);
  // O_NONBLOCK matters if a FIFO replaces the file after the stat: opening it for reading would
  // otherwise wait for a writer. O_NOFOLLOW refuses a link put at the last component after
  // canonical resolved the path.
  UniqueFd fd(::open(real->c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd)
    return fail(kUnavailable);
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !local_mount(fd.get()))
    return fail(kNotRegular);
  return LocalFile(std::move(*real), std::move(fd));
}

Result<std::string> LocalFile::read(std::uint64_t limit) && {
  UniqueFd fd = std::move(fd_);
  struct stat st{};
  if (::fstat(fd.get(), &st) != 0)
    return fail(kReadFailed);
  // Refuses by size before reading; read_capped answers none if the file has grown past the limit
  // since, hence the second kTooLarge.
  if (static_cast<std::uint64_t>(st.st_size) > limit)
    return fail(kTooLarge);
  auto bytes = read_capped(fd.get(), static_cast<std::uint64_t>(st.st_size), limit);
  if (!bytes)
    return fail(kReadFailed);
  if (!*bytes)
    return fail(kTooLarge);
  return std::move(**bytes);
}

}  // namespace pellora::platform::fs
