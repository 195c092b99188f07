#include "clipboard_history/derived.h"

#include <mutex>

#include "clipboard_history/collect.h"
#include "clipboard_history/image_decode.h"
#include "clipboard_history/merge.h"
#include "clipboard_history/pasteboard_values.h"
#include "clipboard_history/text.h"
#include "platform/local_file.h"

namespace pellora::clipboard_history::derived {

namespace {

// Opens and closes at once: only availability is asked.
bool opens_as_regular_file(const std::string& path) {
  return platform::fs::LocalFile::open(path).has_value();
}

// At most one capture preparation or history image decodes at a time.
std::mutex decode_lock;

// A bitmap from "CF_DIB" may be this large as a file: 32 MiB of DIB behind its 14-byte header.
constexpr std::uint64_t kMaxBitmapFile = 33'554'446;

bool is_image(std::string_view name) {
  return name == formats::kPng || name == formats::kTiff || name == formats::kWinPng ||
         name == formats::kDib;
}

Status check_format(const formats::Format& format) {
  if (format.name == formats::kRtf || format.name == formats::kRichTextFormat) {
    if (!format.bytes.starts_with("{\\rtf"))
      return fail("RTF 格式无效");
  } else if (format.name == formats::kHtmlFormat) {
    PL_TRY(collect::html_fragment(format.bytes));
  }
  return {};
}

using ImageFile = std::optional<std::pair<std::string, ImageFormat>>;

// The image of a format as a file of its declared format; none for a format that is no image.
Result<ImageFile> image_file(const formats::Format& format) {
  if (format.name == formats::kPng || format.name == formats::kWinPng) {
    return ImageFile(std::pair{format.bytes, ImageFormat::png});
  }
  if (format.name == formats::kTiff)
    return ImageFile(std::pair{format.bytes, ImageFormat::tiff});
  if (format.name == formats::kDib) {
    auto bitmap = collect::dib_bitmap_limited(format.bytes, kMaxBitmapFile);
    if (!bitmap)
      return fail(bitmap.error());
    return ImageFile(std::pair{std::move(*bitmap), ImageFormat::bmp});
  }
  return ImageFile();
}

// The format whose image gives the thumbnail: the last PNG, else the first image.
std::optional<std::size_t> thumbnail_source(const formats::Snapshot& snapshot) {
  std::optional<std::size_t> first, last_png;
  for (std::size_t k = 0; k < snapshot.formats.size(); ++k) {
    const auto& name = snapshot.formats[k].name;
    if (name == formats::kPng || name == formats::kWinPng)
      last_png = k;
    if (!first && (name == formats::kPng || name == formats::kWinPng || name == formats::kDib ||
                   name == formats::kTiff))
      first = k;
  }
  return last_png ? last_png : first;
}

// Decodes every image of the snapshot; the thumbnail comes from the source above.
Status decode_images(const formats::Snapshot& snapshot, Derived& derived) {
  auto source = thumbnail_source(snapshot);
  for (std::size_t k = 0; k < snapshot.formats.size(); ++k) {
    auto file = image_file(snapshot.formats[k]);
    if (!file)
      return fail(file.error());
    if (!*file)
      continue;
    if (k != source) {
      PL_TRY(check_decodes((*file)->first, (*file)->second));
      continue;
    }
    auto thumb = thumbnail((*file)->first, (*file)->second);
    if (!thumb)
      return fail(thumb.error());
    derived.thumbnail = std::move(thumb->png);
    derived.width = thumb->width;
    derived.height = thumb->height;
  }
  return {};
}

bool is_rich(std::string_view name) {
  return name == formats::kRtf || name == formats::kHtml || name == formats::kRichTextFormat ||
         name == formats::kHtmlFormat;
}

}  // namespace

std::string_view kind_name(Kind kind) {
  for (const auto& [value, name] : json_names(kind)) {
    if (value == kind)
      return name;
  }
  return "text";
}

std::optional<Kind> kind_named(std::string_view name) {
  for (const auto& [value, known] : json_names(Kind::text)) {
    if (known == name)
      return value;
  }
  return std::nullopt;
}

Status validate_files(const formats::Snapshot& snapshot) {
  auto paths = file_paths(snapshot);
  if (!paths)
    return fail(paths.error());
  for (const auto& path : *paths) {
    if (!opens_as_regular_file(path))
      return fail("文件不可用或不是普通文件；未复制任何文件");
  }
  return {};
}

Result<std::optional<std::string>> image(const formats::Snapshot& snapshot) {
  std::lock_guard hold(decode_lock);
  for (auto name : {formats::kPng, formats::kTiff, formats::kWinPng, formats::kDib}) {
    const auto* format = snapshot.find(name);
    if (!format)
      continue;
    auto file = image_file(*format);
    if (!file)
      return fail(file.error());
    auto png = full_png((*file)->first, (*file)->second);
    if (!png)
      return fail(png.error());
    return std::optional<std::string>(std::move(*png));
  }
  return std::optional<std::string>();
}

Result<std::string> tiff_png(std::string_view tiff) {
  std::lock_guard hold(decode_lock);
  return full_png(tiff, ImageFormat::tiff);
}

Result<Detail> detail(const formats::Snapshot& snapshot) {
  auto paths = file_paths(snapshot);
  if (!paths)
    return fail(paths.error());
  auto entry_text = merge::text(snapshot);
  if (!entry_text)
    return fail(entry_text.error());
  Detail out{std::move(*entry_text), std::move(*paths), true};
  for (const auto& path : out.files)
    out.available = out.available && opens_as_regular_file(path);
  return out;
}

Result<Derived> prepare(const formats::Snapshot& snapshot) {
  std::lock_guard hold(decode_lock);
  PL_TRY(snapshot.canonical());
  auto paths = file_paths(snapshot);
  if (!paths)
    return fail(paths.error());
  for (const auto& path : *paths) {
    if (!opens_as_regular_file(path))
      return fail("文件不可用或不是普通文件；本次历史未保存");
  }
  bool image = false;
  bool rich = false;
  for (const auto& format : snapshot.formats) {
    PL_TRY(check_format(format));
    image = image || is_image(format.name);
    rich = rich || is_rich(format.name);
  }
  Derived derived;
  PL_TRY(decode_images(snapshot, derived));
  auto entry_text = merge::text(snapshot);
  if (!entry_text)
    return fail(entry_text.error());
  if (!paths->empty()) {
    derived = Derived{};
    derived.kind = Kind::files;
    for (const auto& path : *paths) {
      if (!derived.text.empty())
        derived.text += '\n';
      derived.text += path;
    }
    derived.files = std::move(*paths);
    return derived;
  }
  derived.text = std::move(*entry_text);
  if (image) {
    derived.kind = Kind::image;
  } else if (rich) {
    derived.kind = Kind::rich;
  } else if (text::trim(derived.text).empty()) {
    return fail("剪贴板中没有可保存的内容");
  }
  return derived;
}

}  // namespace pellora::clipboard_history::derived
