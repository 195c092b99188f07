// The verified read of a stored image: registered, of the registered size, and matching its
// digest. A page that shows a missing or damaged image can be neither saved nor opened.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/sha256.h"
#include "storage/document.h"
#include "storage/pages.h"

namespace pellora::storage {
namespace {

constexpr std::int64_t kMaxAssetBytes = 8 * 1024 * 1024;

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The file's bytes when it is a regular file of exactly `size` bytes; "" with `damaged` set
// when it is absent, not regular, or of another length.
Result<std::string> read_exact(const std::filesystem::path& folder, const std::string& name,
                               std::int64_t size, bool& damaged) {
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (dir.get() < 0) {
    damaged = errno == ENOENT;
    return fail(std::strerror(errno));
  }
  Fd file(::openat(dir.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) {
    damaged = errno == ENOENT || errno == ELOOP;
    return fail(std::strerror(errno));
  }
  struct stat info{};
  if (::fstat(file.get(), &info) != 0)
    return fail(std::strerror(errno));
  if (!S_ISREG(info.st_mode) || info.st_size != size) {
    damaged = true;
    return fail("");
  }
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(file.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return fail(std::strerror(errno));
    if (n == 0)
      break;
    done += static_cast<std::size_t>(n);
  }
  char extra;
  if (done != bytes.size() || ::read(file.get(), &extra, 1) != 0) {
    damaged = true;
    return fail("");
  }
  return bytes;
}

}  // namespace

Result<std::string> read_asset(Repository& repo, std::string_view id) {
  if (!is_content_id(id))
    return fail("无效图片标识");
  std::int64_t size = 0;
  {
    auto select = repo.db.cached("SELECT bytes FROM assets WHERE asset_id = ?1");
    if (!select)
      return fail("图片资产不存在");
    (*select)->bind(1, id);
    auto row = (*select)->step();
    if (!row || !*row)
      return fail("图片资产不存在");
    size = (*select)->integer(0);
  }
  if (size > kMaxAssetBytes || size < 0)
    return fail("图片资产损坏");
  bool damaged = false;
  auto bytes = read_exact(repo.root / "assets", std::string(id), size, damaged);
  if (!bytes)
    return fail(damaged ? std::string("图片资产损坏") : bytes.error());
  if (sha256_hex(*bytes) != id)
    return fail("图片资产校验失败");
  return bytes;
}

}  // namespace pellora::storage
