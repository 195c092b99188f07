/*
 * Turns a path list into attachments in two passes: the first opens every file, the second reads
 * and decodes the pictures. The second starts only when every path has opened and the picture
 * count has passed, so a bad last path costs no decoding. Other files move on still open.
 */
#include "files/prepare.h"

#include <algorithm>
#include <array>

#include "base/utf8.h"

namespace pellora::files {
namespace {

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return out;
}

}  // namespace

// Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole string is the name.
// "/a/b.tar.PNG" yields "PNG", lowered to "png". The name alone decides; the content is not looked
// at.
bool is_image(std::string_view path) {
  const std::string_view name = path.substr(path.rfind('/') + 1);
  const std::size_t dot = name.rfind('.');
  // A leading dot names a hidden file, not an extension.
  if (dot == std::string_view::npos || dot == 0)
    return false;
  const std::string_view extension = name.substr(dot + 1);
  if (extension.empty() || !utf8::valid(extension))
    return false;
  static constexpr std::array<std::string_view, 5> kImages{"png", "jpg", "jpeg", "webp", "bmp"};
  return std::ranges::find(kImages, lower_ascii(extension)) != kImages.end();
}

Result<std::vector<Attachment>> prepare(const std::vector<std::string>& paths,
                                        bool reference_only) {
  if (paths.empty() || paths.size() > kMaxFiles)
    return fail("每次请选择 1–64 个本地文件");
  std::vector<platform::fs::LocalFile> opened;
  opened.reserve(paths.size());
  for (const std::string& path : paths) {
    auto file = platform::fs::LocalFile::open(path);
    if (!file)
      return fail(std::move(file).error());
    opened.push_back(std::move(*file));
  }
  if (!reference_only) {
    // Five pictures beside one text file are refused; with reference_only the same six pass, since
    // none is decoded.
    const auto images = std::ranges::count_if(
        opened, [](const platform::fs::LocalFile& file) { return is_image(file.path()); });
    if (static_cast<std::size_t>(images) > kMaxImages)
      return fail("每次最多接收 4 张图片，可同时添加其他文件");
  }
  std::vector<Attachment> attachments;
  attachments.reserve(opened.size());
  for (platform::fs::LocalFile& file : opened) {
    if (reference_only || !is_image(file.path())) {
      attachments.emplace_back(std::move(file));
      continue;
    }
    // Copied first, because the read consumes the file.
    std::string path = file.path();
    auto bytes = std::move(file).read(platform::fs::kUserFileLimit);
    if (!bytes)
      return fail(std::move(bytes).error());
    attachments.emplace_back(
        ImageAttachment{std::move(path), storage::prepare_image(std::move(*bytes))});
  }
  return attachments;
}

}  // namespace pellora::files
