/*
 * Supplies the image store's folder operations on top of ManagedDir. Opening a folder gives an
 * object that owns the directory handle, and its checks, reads, writes and flushes go through that
 * handle instead of resolving the whole path again. Errors are turned into message text here, so
 * the store sees no error codes.
 */
#include "storage/assets_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/managed_dir.h"

namespace pellora::storage {
namespace {

using platform::fs::IoError;
using platform::fs::managed::ManagedDir;

class ConfinedFolder final : public AssetFolder {
 public:
  explicit ConfinedFolder(ManagedDir dir) : dir_(std::move(dir)) {}

  Result<bool> is_regular(std::string_view name) override {
    struct stat info{};
    // fstatat needs a terminated string, which a string_view doesn't promise.
    const std::string entry(name);
    if (::fstatat(dir_.fd(), entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      // A missing entry is an answer, not a failure: the store takes false as leave to write the
      // file.
      if (errno == ENOENT)
        return false;
      return fail(IoError::os(errno).message());
    }
    return S_ISREG(info.st_mode);
  }

  Result<std::optional<std::string>> read(std::string_view name, std::uint64_t limit) override {
    auto bytes = dir_.read_regular(name, limit, false);
    if (!bytes)
      return fail(bytes.error().message());
    return std::move(*bytes);
  }

  Status write(std::string_view name, std::string_view bytes) override {
    auto written = dir_.write(name, bytes);
    if (!written)
      return fail(written.error().message());
    return {};
  }

  Status flush() override {
    // A signal can interrupt fsync, so EINTR tries again; other errors are reported.
    while (::fsync(dir_.fd()) != 0) {
      if (errno != EINTR)
        return fail(IoError::os(errno).message());
    }
    return {};
  }

 private:
  ManagedDir dir_;
};

class ConfinedFiles final : public AssetFiles {
 public:
  Result<std::unique_ptr<AssetFolder>> open(const std::filesystem::path& root,
                                            std::string_view folder, bool create) override {
    auto dir = ManagedDir::open(root, std::filesystem::path(folder), create);
    if (!dir)
      return fail(dir.error().message());
    return std::make_unique<ConfinedFolder>(std::move(*dir));
  }
};

}  // namespace

AssetFiles& confined_files() {
  // Built on the first call, which C++ makes safe between threads.
  static ConfinedFiles files;
  return files;
}

}  // namespace pellora::storage
