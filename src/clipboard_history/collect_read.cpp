#include "clipboard_history/collect_read.h"

#include "clipboard_history/derived.h"
#include "clipboard_history/merge.h"
#include "clipboard_history/pasteboard_values.h"
#include "platform/local_file.h"

namespace pellora::clipboard_history::collect {
namespace {

bool blank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

Result<Pictures> copied_files(const std::vector<std::string>& paths) {
  if (paths.size() > kMaxPictures)
    return fail("每次请选择 1–4 张图片");
  Pictures out;
  for (const std::string& path : paths) {
    auto file = platform::fs::LocalFile::open(path);
    if (!file)
      return fail(std::move(file).error());
    auto bytes = std::move(*file).read(kMaxPictureBytes);
    if (!bytes)
      return fail(std::move(bytes).error());
    out.files.push_back(std::move(*bytes));
  }
  return out;
}

// A copied picture without a file: one image, a PNG or a TIFF already made PNG.
Result<Payload> screenshot(std::string png) {
  if (png.size() > kMaxPictureBytes)
    return fail("截图超过 8 MiB");
  return Payload{Pictures{.files = {std::move(png)}}};
}

}  // namespace

Result<Payload> read(native::Clipboard& clipboard, std::uint32_t sequence) {
  auto read = clipboard.snapshot(sequence, false);
  if (!read)
    return fail(std::move(read).error());
  if (!*read)
    return fail("剪贴板为空或没有可收集的文字、图片");
  const formats::Snapshot& snapshot = (*read)->snapshot;
  auto paths = derived::file_paths(snapshot);
  if (!paths)
    return fail(std::move(paths).error());
  if (!paths->empty()) {
    auto pictures = copied_files(*paths);
    if (!pictures)
      return fail(std::move(pictures).error());
    return Payload{std::move(*pictures)};
  }
  if (const formats::Format* png = snapshot.find(formats::kPng))
    return screenshot(png->bytes);
  if (const formats::Format* tiff = snapshot.find(formats::kTiff)) {
    auto png = derived::tiff_png(tiff->bytes);
    if (!png)
      return fail(std::move(png).error());
    return screenshot(std::move(*png));
  }
  auto text = merge::text(snapshot);
  if (!text)
    return fail(std::move(text).error());
  std::string html;
  if (const formats::Format* source = snapshot.find("public.html")) {
    auto decoded = native::html(source->bytes);
    if (!decoded)
      return fail(std::move(decoded).error());
    html = std::move(*decoded);
  }
  if (blank(*text) && blank(html))
    return fail("没有可收集的文字、图片");
  return Payload{Text{.text = std::move(*text), .html = std::move(html)}};
}

}  // namespace pellora::clipboard_history::collect
