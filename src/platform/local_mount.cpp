/*
 * Decides whether an open file sits on a local file system and whether a byte string can serve as
 * an absolute path. local_mount gets the file system's type number from fstatfs and passes it to
 * local_filesystem, which looks it up in a deny list. LocalFile::open applies clipboard_path to
 * the given text and again to the resolved path, and local_mount once the file is open.
 */
#include <linux/magic.h>
#include <sys/vfs.h>

#include <algorithm>
#include <array>

#include "platform/local_file.h"

namespace pellora::platform::fs {
namespace {

// Network and cluster file systems, FUSE (whose backing store cannot be known) and the kernel's
// pseudo file systems. Everything else, overlayfs and tmpfs included, counts as local.
constexpr std::array<unsigned long, 31> kNotLocal = {NFS_SUPER_MAGIC,
                                                     SMB_SUPER_MAGIC,
                                                     0xFF534D42 /* cifs */,
                                                     0xFE534D42 /* smb2 */,
                                                     CODA_SUPER_MAGIC,
                                                     AFS_SUPER_MAGIC,
                                                     AFS_FS_MAGIC,
                                                     0x00C36400 /* ceph */,
                                                     V9FS_MAGIC,
                                                     NCP_SUPER_MAGIC,
                                                     0x7461636F /* ocfs2 */,
                                                     0x01161970 /* gfs2 */,
                                                     0x65735546 /* fuse */,
                                                     0x65735543 /* fusectl */,
                                                     PROC_SUPER_MAGIC,
                                                     SYSFS_MAGIC,
                                                     DEVPTS_SUPER_MAGIC,
                                                     CGROUP_SUPER_MAGIC,
                                                     CGROUP2_SUPER_MAGIC,
                                                     DEBUGFS_MAGIC,
                                                     TRACEFS_MAGIC,
                                                     SECURITYFS_MAGIC,
                                                     BPF_FS_MAGIC,
                                                     PIPEFS_MAGIC,
                                                     SOCKFS_MAGIC,
                                                     ANON_INODE_FS_MAGIC,
                                                     NSFS_MAGIC,
                                                     EFIVARFS_MAGIC,
                                                     0x62656570 /* configfs */,
                                                     0x19800202 /* mqueue */,
                                                     PSTOREFS_MAGIC};

}  // namespace

bool local_filesystem(long magic) {
  // A type number with its top bit set may arrive sign-extended: 0xFF534D42 then reads as
  // 0xFFFFFFFFFF534D42 in 64 bits and would match no entry. Passing through unsigned int keeps the
  // low 32 bits, which is how the table holds it.
  auto value = static_cast<unsigned long>(static_cast<unsigned int>(magic));
  // Not found means local, so a type the table doesn't name is accepted; a further network file
  // system is refused only once it is added there.
  return std::find(kNotLocal.begin(), kNotLocal.end(), value) == kNotLocal.end();
}

bool local_mount(int fd) {
  struct statfs info{};
  // A file system that cannot be queried counts as not local, and LocalFile::open then refuses the
  // file.
  if (::fstatfs(fd, &info) != 0)
    return false;
  return local_filesystem(static_cast<long>(info.f_type));
}

bool clipboard_path(std::string_view bytes) {
  // The empty test must come first, since front() on an empty view is undefined. A NUL would cut
  // the path short in the C calls that take it later.
  return !bytes.empty() && bytes.front() == '/' && bytes.find('\0') == std::string_view::npos;
}

}  // namespace pellora::platform::fs
