// The file list of a snapshot: "public.file-url" (file URLs), else "CF_HDROP" (a file-drop
// list of NUL-terminated paths, 8-bit or UTF-16LE, behind a 20-byte header).
#include "clipboard_history/derived.h"
#include "clipboard_history/pasteboard_values.h"
#include "clipboard_history/text.h"
#include "platform/local_file.h"

namespace pellora::clipboard_history::derived {
namespace {

constexpr std::size_t kDropHeaderBytes = 20;

// Reads four bytes as a little-endian number, highest byte first: 14 00 00 00 gives 20. The caller
// must have checked that four bytes exist from `at`.
std::uint32_t u32(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

Result<std::vector<std::string>> drop_list(std::string_view bytes) {
  // The second header read covers bytes 16 to 19, so both reads need the full 20.
  if (bytes.size() < kDropHeaderBytes)
    return fail("文件路径格式无效");
  std::uint32_t offset = u32(bytes, 0);
  bool wide = u32(bytes, 16) != 0;
  if (offset < kDropHeaderBytes || offset > bytes.size())
    return fail("文件路径格式无效");
  std::size_t unit = wide ? 2 : 1;
  std::vector<std::string> paths;
  std::size_t pos = offset;
  for (;;) {
    std::size_t end = pos;
    // Steps by whole units, so a wide terminator is only found at an even distance from pos; the
    // end + unit test also keeps bytes[end + 1] in range.
    while (end + unit <= bytes.size() && !(bytes[end] == 0 && (!wide || bytes[end + 1] == 0))) {
      end += unit;
    }
    // A list without its closing empty string fails here too: after "a" and one NUL, pos is at the
    // end and no terminator is left.
    if (end + unit > bytes.size())
      return fail("文件路径列表不完整");
    if (end == pos)
      break;  // the empty string that ends the list
    std::string_view raw = bytes.substr(pos, end - pos);
    std::optional<std::string> path;
    if (wide) {
      path = text::from_utf16le(raw);
    } else if (auto ansi = formats::ansi(raw)) {
      path = std::move(*ansi);
    }
    if (!path)
      return fail("文件路径编码无效");
    if (paths.size() >= native::kMaxFiles) {
      return fail("仅支持普通本地文件，最多 256 个；未保存本次文件列表");
    }
    paths.push_back(std::move(*path));
    pos = end + unit;
  }
  if (paths.empty())
    return fail("仅支持普通本地文件，最多 256 个；未保存本次文件列表");
  // One refused path refuses the whole list, so the caller never gets part of it.
  for (const auto& path : paths) {
    if (!platform::fs::clipboard_path(path)) {
      return fail("仅支持普通本地文件，最多 256 个；未保存本次文件列表");
    }
  }
  return paths;
}

}  // namespace

Result<std::vector<std::string>> file_paths(const formats::Snapshot& snapshot) {
  // File URLs win: the drop list is not read when both are present, even if the URLs fail. With
  // neither, the answer is an empty list, not an error.
  if (const auto* urls = snapshot.find(formats::kFileUrl))
    return native::paths(urls->bytes);
  if (const auto* drop = snapshot.find(formats::kHdrop))
    return drop_list(drop->bytes);
  return std::vector<std::string>();
}

}  // namespace pellora::clipboard_history::derived
