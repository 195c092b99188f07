#include "clipboard_history/derived.h"

#include <mutex>

#include "clipboard_history/collect.h"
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
  } else if (format.name == formats::kDib) {
    PL_TRY(collect::dib_bitmap_limited(format.bytes, kMaxBitmapFile));
  }
  // Decoding the images, which proves that they decode and gives the thumbnail and its size,
  // waits for the image library's decoder with the clipboard's limits; until then an image
  // entry is stored without a thumbnail.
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
  auto entry_text = merge::text(snapshot);
  if (!entry_text)
    return fail(entry_text.error());
  Derived derived;
  if (!paths->empty()) {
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
