/*
 * Reduces clipboard formats to the bytes that count, and turns a snapshot into a comparable view
 * or into plain text. Format::effective does the checks and trimming for one name;
 * Snapshot::canonical applies it to each format and then sorts, while Snapshot::text applies it to
 * the first text format it finds. The string views handed out point into the snapshot's own
 * strings, so the snapshot must outlive them unchanged.
 */
#include "clipboard_history/formats.h"
#include "base/utf8.h"

#include <algorithm>
#include <array>

#include "clipboard_history/text.h"

namespace pellora::clipboard_history::formats {
namespace {

constexpr std::array kWholeBytes = {kPlainText, kHtml,       kRtf,           kPng,
                                    kTiff,      kFileUrl,    kWinPng,        kDib,
                                    kHdrop,     kHtmlFormat, kRichTextFormat};

// The view keeps the terminator. Looking at aligned pairs matters: in 41 00 00 01 00 00 the zeros
// at 1 and 2 belong to different units, so all six bytes count.
Result<std::string_view> unicode_text(std::string_view bytes) {
  if (bytes.size() % 2 != 0)
    return fail("剪贴板文字格式无效");
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    if (bytes[i] == '\0' && bytes[i + 1] == '\0')
      return bytes.substr(0, i + 2);
  }
  return fail("剪贴板文字缺少终止符");
}

Result<std::string> text_bytes(std::string_view bytes) {
  if (bytes.size() > kMaxTextBytes)
    return fail("剪贴板文字超过 2 MiB");
  if (!utf8::valid(bytes))
    return fail("剪贴板文字编码无效");
  return std::string(bytes);
}

}  // namespace

Result<std::string_view> Format::effective() const {
  std::string_view all = bytes;
  if (all.empty() || all.size() > kMaxFormatBytes)
    return fail("剪贴板格式为空或超过 32 MiB");
  if (std::find(kWholeBytes.begin(), kWholeBytes.end(), name) != kWholeBytes.end())
    return all;
  // Bytes after the first NUL do not count: "hi", NUL, "x" gives three bytes, the NUL included.
  if (name == kAnsiText) {
    auto nul = all.find('\0');
    if (nul == std::string_view::npos)
      return fail("剪贴板格式缺少终止符");
    return all.substr(0, nul + 1);
  }
  if (name == kUnicodeText)
    return unicode_text(all);
  // A value shorter than four bytes falls through to the refusal below.
  if (name == kLocale && all.size() >= 4)
    return all.substr(0, 4);
  return fail("不支持的剪贴板格式");
}

Result<Canonical> Snapshot::canonical() const {
  // Full lengths are summed, so bytes that effective() later trims still use up the limit.
  std::size_t total = 0;
  for (const auto& f : formats)
    total += f.bytes.size();
  if (formats.empty() || formats.size() > kMaxFormats || total > kMaxSnapshotBytes) {
    return fail("剪贴板内容为空或超过 64 MiB");
  }
  Canonical pairs;
  pairs.reserve(formats.size());
  for (const auto& f : formats) {
    auto bytes = f.effective();
    if (!bytes)
      return fail(bytes.error());
    pairs.push_back({f.name, *bytes});
  }
  std::sort(pairs.begin(), pairs.end(),
            [](const Pair& a, const Pair& b) { return a.name < b.name; });
  // Sorting has put equal names side by side, so comparing neighbours finds a duplicate.
  for (std::size_t i = 1; i < pairs.size(); ++i) {
    if (pairs[i].name == pairs[i - 1].name)
      return fail("剪贴板格式重复");
  }
  return pairs;
}

// The first format present decides: if its bytes are refused, the others are not tried.
Result<std::string> Snapshot::text() const {
  if (const auto* f = find(kPlainText)) {
    auto bytes = f->effective();
    if (!bytes)
      return fail(bytes.error());
    return text_bytes(*bytes);
  }
  if (const auto* f = find(kUnicodeText)) {
    auto bytes = f->effective();
    if (!bytes)
      return fail(bytes.error());
    if (bytes->size() > kMaxTextBytes)
      return fail("剪贴板文字超过 2 MiB");
    // effective() guarantees the two-byte terminator, so this subtraction cannot wrap.
    auto decoded = text::from_utf16le(bytes->substr(0, bytes->size() - 2));
    if (!decoded)
      return fail("剪贴板文字编码无效");
    return *decoded;
  }
  if (const auto* f = find(kAnsiText)) {
    auto bytes = f->effective();
    if (!bytes)
      return fail(bytes.error());
    return ansi(bytes->substr(0, bytes->size() - 1));
  }
  return std::string();
}

const Format* Snapshot::find(std::string_view name) const {
  for (const auto& f : formats) {
    if (f.name == name)
      return &f;
  }
  return nullptr;
}

Result<std::string> ansi(std::string_view bytes) {
  if (bytes.size() > kMaxTextBytes)
    return fail("剪贴板文字超过 2 MiB");
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80)
      return fail("当前平台无法识别此剪贴板代码页");
  }
  return std::string(bytes);
}

}  // namespace pellora::clipboard_history::formats
