// The verified read of a stored image: registered, of the registered size, and matching its
// digest.
#include <cerrno>

#include "base/sha256.h"
#include "storage/document.h"
#include "storage/pages.h"
#include "storage/root_files.h"

namespace pellora::storage {
namespace {

constexpr std::int64_t kMaxAssetBytes = 8 * 1024 * 1024;

}  // namespace

Result<std::string> read_asset(Repository& repo, std::string_view id) {
  // Comes first because the id is also used as the file name below.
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
  // Must come before the read: the size becomes an unsigned limit, and -1 would turn into
  // 18446744073709551615.
  if (size > kMaxAssetBytes || size < 0)
    return fail("图片资产损坏");
  auto folder = ManagedDir::open(repo.root, "assets", false);
  // The row says the image exists, so a missing folder counts as damage; other errors keep the
  // system's text.
  if (!folder)
    return fail(folder.error().code == ENOENT ? std::string("图片资产损坏")
                                              : io_text(folder.error()));
  auto bytes = folder->read_regular(id, static_cast<std::uint64_t>(size), false);
  if (!bytes)
    return fail(io_text(bytes.error()));
  // A shorter file fails on its size, a larger one exceeds the read limit.
  if (!*bytes || (*bytes)->size() != static_cast<std::size_t>(size))
    return fail("图片资产损坏");
  // Catches changed content of unchanged length, since the id is the digest.
  if (sha256_hex(**bytes) != id)
    return fail("图片资产校验失败");
  return std::move(**bytes);
}

}  // namespace pellora::storage
