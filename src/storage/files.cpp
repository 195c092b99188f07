/*
 * Registers local files by path and looks the references up again. The id is computed from the
 * path alone, so registering the same path twice meets the same row.
 */
#include "storage/files.h"

#include "base/sha256.h"
#include "base/utf8.h"
#include "storage/document.h"

namespace pellora::storage::files {
namespace {

// The user's sentence for a reference the database would not take; the attach can be retried.
constexpr const char* kUnsaved = "无法保存文件引用，请重试";

// The last component of an absolute canonical path; empty for "/" or a trailing slash.
std::string_view final_component(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

Result<FileRef> reference_for(std::string_view path_key) {
  const std::string_view name = final_component(path_key);
  // The name is checked before the whole path, so a bad last component gets the file name sentence
  // and a bad folder the path sentence.
  if (name.empty() || !utf8::valid(name))
    return fail("文件名无法读取");
  if (!utf8::valid(path_key))
    return fail("文件路径无法读取");
  return FileRef{sha256_hex(path_key), std::string(name), std::string(path_key), true};
}

Result<FileRef> register_local(Repository& repo, platform::fs::LocalFile file) {
  const std::string path = file.path();
  {
    // Moving the file into this inner scope closes it before any database work. The path was
    // copied first because file must not be used afterwards.
    auto closing = std::move(file);
  }
  auto ref = reference_for(path);
  if (!ref)
    return fail(std::move(ref).error());
  // On a known path the row is updated and ref_id is left alone, which still fits because it is
  // the hash of that same path.
  auto upsert = repo.db.cached(
      "INSERT INTO file_refs(ref_id, path, path_key, name) VALUES(?1, ?2, ?3, ?4) "
      "ON CONFLICT(path_key) DO UPDATE SET path = excluded.path, name = excluded.name");
  if (!upsert)
    return fail(kUnsaved);
  (*upsert)->bind(1, ref->ref_id).bind(2, ref->path).bind(3, path).bind(4, ref->name);
  if (!(*upsert)->run())
    return fail(kUnsaved);
  return ref;
}

Result<FileRef> stored_file(Repository& repo, std::string_view id) {
  if (!is_content_id(id))
    return fail("无效文件引用");
  auto row = repo.db.first_row("SELECT name, path FROM file_refs WHERE ref_id = ?1", id);
  // A database error and an absent row give the same answer here, whereas has_retained_file passes
  // the error on.
  if (!row || !*row)
    return fail("文件引用不存在");
  return FileRef{std::string(id), (**row)->text(0), (**row)->text(1), false};
}

Result<bool> has_retained_file(Repository& repo, std::string_view id) {
  auto row = repo.db.first_row("SELECT 1 FROM page_file_refs WHERE ref_id = ?1 LIMIT 1", id);
  if (!row)
    return fail(row.error());
  return row->has_value();
}

}  // namespace pellora::storage::files
