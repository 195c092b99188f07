// Opening a ManagedDir: the walk from the data base down, one component at a time.
#include "platform/managed_dir.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "protocol/data_base.h"

namespace pellora::platform::fs::managed {
namespace {

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Components of an absolute path, for prefix matching: empty and "." pieces are dropped.
std::vector<std::string_view> absolute_components(std::string_view path) {
  std::vector<std::string_view> out;
  while (!path.empty()) {
    auto slash = path.find('/');
    auto piece = path.substr(0, slash);
    if (!piece.empty() && piece != ".")
      out.push_back(piece);
    if (slash == std::string_view::npos)
      break;
    path.remove_prefix(slash + 1);
  }
  return out;
}

// The plain names of a relative path. A root, "..", or a leading "." is invalid input; a later
// ".", repeated and trailing slashes are dropped.
IoResult<std::vector<std::string>> plain_names(std::string_view relative) {
  std::vector<std::string> out;
  if (relative.starts_with('/'))
    return invalid_input();
  bool first = true;
  while (!relative.empty()) {
    auto slash = relative.find('/');
    auto piece = relative.substr(0, slash);
    if (piece == "..")
      return invalid_input();
    if (piece == "." && first)
      return invalid_input();
    if (piece.find('\0') != std::string_view::npos)
      return os_error(EINVAL);
    if (!piece.empty() && piece != ".")
      out.emplace_back(piece);
    first = false;
    if (slash == std::string_view::npos)
      break;
    relative.remove_prefix(slash + 1);
  }
  return out;
}

// Where a walk for `root` starts and what it walks: from the data base when root lies below it.
std::pair<std::filesystem::path, std::string> split_root(const std::filesystem::path& root) {
  auto base = protocol::data_base();
  if (!base)
    return {root, ""};
  auto base_parts = absolute_components(base->native());
  auto root_parts = absolute_components(root.native());
  if (!root.is_absolute() || root_parts.size() < base_parts.size())
    return {root, ""};
  for (std::size_t i = 0; i < base_parts.size(); ++i) {
    if (base_parts[i] != root_parts[i])
      return {root, ""};
  }
  std::string rest;
  for (std::size_t i = base_parts.size(); i < root_parts.size(); ++i) {
    if (!rest.empty())
      rest += '/';
    rest += root_parts[i];
  }
  return {*base, rest};
}

IoResult<UniqueFd> open_child(int parent, const std::string& name, bool create, mode_t mode) {
  int fd = ::openat(parent, name.c_str(), kDirFlags);
  if (fd < 0 && errno == ENOENT && create) {
    if (::mkdirat(parent, name.c_str(), mode) != 0 && errno != EEXIST)
      return os_error(errno);
    fd = ::openat(parent, name.c_str(), kDirFlags);
  }
  if (fd < 0)
    return os_error(errno);
  return UniqueFd(fd);
}

}  // namespace

IoResult<ManagedDir> ManagedDir::open_below(const std::filesystem::path& start,
                                            const std::filesystem::path& relative, bool create) {
  if (start.native().find('\0') != std::string::npos)
    return os_error(EINVAL);
  auto names = plain_names(relative.native());
  if (!names)
    return std::unexpected(names.error());
  UniqueFd current(::open(start.c_str(), kDirFlags));
  if (!current)
    return os_error(errno);
  for (const auto& name : *names) {
    auto next = open_child(current.get(), name, create, 0700);
    if (!next)
      return std::unexpected(next.error());
    current = std::move(*next);
  }
  return ManagedDir(std::move(current));
}

IoResult<ManagedDir> ManagedDir::open(const std::filesystem::path& root,
                                      const std::filesystem::path& sub, bool create) {
  // `sub` is judged on its own, so that a leading "." stays leading after the join.
  if (auto names = plain_names(sub.native()); !names)
    return std::unexpected(names.error());
  auto [start, rest] = split_root(root);
  // An absolute `sub` replaces the rest here and is then refused by the walk.
  std::filesystem::path relative = rest.empty() ? sub : std::filesystem::path(rest) / sub;
  return open_below(start, relative, create);
}

IoResult<void> ManagedDir::ensure_root(const std::filesystem::path& root) {
  auto [start, rest] = split_root(root);
  std::error_code error;
  std::filesystem::create_directories(start, error);
  if (error)
    return os_error(error.value());
  auto dir = open_below(start, rest, true);
  if (!dir)
    return std::unexpected(dir.error());
  return {};
}

IoResult<ManagedDir> ManagedDir::subdir(std::string_view name, bool create, mode_t mode) const {
  auto names = plain_names(name);
  if (!names)
    return std::unexpected(names.error());
  if (names->size() != 1 || (*names)[0] != name)
    return invalid_input();
  auto fd = open_child(fd_.get(), (*names)[0], create, mode);
  if (!fd)
    return std::unexpected(fd.error());
  return ManagedDir(std::move(*fd));
}

}  // namespace pellora::platform::fs::managed
