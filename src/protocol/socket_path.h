// Where the agent socket of one data directory and profile lives: "/tmp/pellora-<euid>" (0700,
// owned by the effective user) holding "<64 hex>.sock", named from the data directory's device
// and inode, so every path that reaches the directory gives the same name. Both programs derive
// it; blocking, any thread.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "protocol/sys_error.h"

namespace pellora::protocol::transport::unix {

// The socket path for `data_dir` and `profile`. Creates the socket directory and the data
// directory when missing; a socket directory that is a link, not 0700 or another user's fails
// with EACCES "Unsafe agent directory".
SysResult<std::filesystem::path> address(const std::filesystem::path& data_dir,
                                         std::string_view profile);
// The same below a given socket directory, in place of the per-user one.
SysResult<std::filesystem::path> address_in(const std::filesystem::path& socket_dir,
                                            const std::filesystem::path& data_dir,
                                            std::string_view profile);
// "/tmp/pellora-" and the effective user id.
std::filesystem::path socket_directory();
// The file name: SHA-256 of the tag, the profile and the directory's identity, in hex, ".sock".
std::string socket_name(std::string_view profile, std::uint64_t device, std::uint64_t inode);

}  // namespace pellora::protocol::transport::unix
