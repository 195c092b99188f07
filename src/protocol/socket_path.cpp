/*
 * Derives the path where a data directory's agent socket lives, preparing both directories on the
 * way. address() supplies the per-user directory and address_in() does the work: it makes and
 * checks the socket directory, makes the data directory, reads its device and inode, and passes
 * them to socket_name(). Failures come back as SysError values, and the first one ends the
 * derivation.
 */
#include "protocol/socket_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/sha256.h"
#include "protocol/lock_file.h"

namespace pellora::protocol::transport::unix {
namespace {

// Writes the lowest byte first whatever the machine's own byte order: 0x0102 becomes 02 01
// followed by six zero bytes.
void append_le64(std::string& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i)
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

SysResult<void> check_private(const std::filesystem::path& dir) {
  struct stat st{};
  // lstat does not follow a symbolic link, so a link fails the directory test below even when its
  // target would pass.
  if (::lstat(dir.c_str(), &st) != 0)
    return sys_error(errno);
  // The mask keeps the nine permission bits only, so 0755 is refused while a sticky or set-id bit
  // does not count.
  if (!S_ISDIR(st.st_mode) || (st.st_mode & 0777) != 0700 || st.st_uid != ::geteuid())
    return sys_error(EACCES, "Unsafe agent directory");
  return {};
}

}  // namespace

std::filesystem::path socket_directory() {
  return "/tmp/pellora-" + std::to_string(::geteuid());
}

std::string socket_name(std::string_view profile, std::uint64_t device, std::uint64_t inode) {
  // Hashed bytes for "production": 16 of tag, a zero, 10 of profile, a zero, 8 of device and 8 of
  // inode, 44 in all. Changing any of them changes every socket name, and both programs must agree
  // on it.
  std::string input = "Pellora-agent-v1";
  input.push_back('\0');
  input.append(profile);
  input.push_back('\0');
  // The device number is 64 bits wide here already, so it needs no widening.
  append_le64(input, device);
  append_le64(input, inode);
  return sha256_hex(input) + ".sock";
}

SysResult<std::filesystem::path> address_in(const std::filesystem::path& socket_dir,
                                            const std::filesystem::path& data_dir,
                                            std::string_view profile) {
  // An existing directory is accepted here because the check that follows judges it the same way
  // as a new one.
  if (::mkdir(socket_dir.c_str(), 0700) != 0 && errno != EEXIST)
    return sys_error(errno);
  if (auto safe = check_private(socket_dir); !safe)
    return std::unexpected(safe.error());
  if (auto made = make_private_dirs(data_dir); !made)
    return std::unexpected(made.error());
  struct stat st{};
  // Needs the data directory to exist already, since its inode goes into the name. stat follows
  // links, so a link and its target give one name.
  if (::stat(data_dir.c_str(), &st) != 0)
    return sys_error(errno);
  return socket_dir / socket_name(profile, static_cast<std::uint64_t>(st.st_dev),
                                  static_cast<std::uint64_t>(st.st_ino));
}

SysResult<std::filesystem::path> address(const std::filesystem::path& data_dir,
                                         std::string_view profile) {
  return address_in(socket_directory(), data_dir, profile);
}

}  // namespace pellora::protocol::transport::unix
