#include "clipboard_history/collect.h"
#include "base/utf8.h"

#include <optional>

#include "clipboard_history/text.h"

namespace pellora::clipboard_history::collect {
namespace {

// An unsigned decimal of at most 64 bits: digits only, after an optional "+".
std::optional<std::uint64_t> decimal(std::string_view s) {
  if (!s.empty() && s.front() == '+')
    s.remove_prefix(1);
  if (s.empty())
    return std::nullopt;
  std::uint64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9')
      return std::nullopt;
    auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10)
      return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<std::uint64_t> header_value(std::string_view header, std::string_view key) {
  std::size_t pos = 0;
  while (pos < header.size()) {
    std::size_t end = header.find('\n', pos);
    if (end == std::string_view::npos)
      end = header.size();
    std::string_view line = header.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    pos = end + 1;
    if (!line.starts_with(key))
      continue;
    if (auto value = decimal(text::trim(line.substr(key.size()))))
      return value;
  }
  return std::nullopt;
}

std::uint32_t u32(std::string_view b, std::size_t at) {
  auto byte = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i]));
  };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

void put_u32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

Result<std::string> html_fragment(std::string_view payload) {
  std::string header = utf8::lossy(payload.substr(0, kHtmlHeaderBytes));
  auto start = header_value(header, "StartFragment:");
  auto end = header_value(header, "EndFragment:");
  if (!start || !end || *start > *end || *end > payload.size())
    return fail("剪贴板 HTML 无效");
  std::string_view fragment = payload.substr(*start, *end - *start);
  if (!utf8::valid(fragment))
    return fail("剪贴板 HTML 编码无效");
  return std::string(fragment);
}

Result<std::string> dib_bitmap_limited(std::string_view dib, std::uint64_t limit) {
  if (dib.size() < 4)
    return fail("截图数据不完整");
  std::uint32_t header = u32(dib, 0);
  if ((header != 40 && header != 108 && header != 124) || dib.size() < header) {
    return fail("暂不支持此截图格式");
  }
  std::uint32_t compression = u32(dib, 16);
  auto bits = static_cast<std::uint32_t>(static_cast<unsigned char>(dib[14]) |
                                         static_cast<unsigned char>(dib[15]) << 8);
  if ((compression != 0 && compression != 3) ||
      (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
    return fail("暂不支持此截图格式");
  }
  std::uint64_t used = u32(dib, 32);
  std::uint64_t palette = used != 0 ? used : bits <= 8 ? (std::uint64_t{1} << bits) : 0;
  std::uint64_t masks = compression == 3 && header == 40 ? 12 : 0;
  std::uint64_t file_size = std::uint64_t{dib.size()} + 14;
  if (file_size > limit || file_size > UINT32_MAX)
    return fail("截图过大或数据不完整");
  // A colours-used field near 2^32 must not wrap: the sum is taken in 64 bits.
  std::uint64_t pixel_offset = 14 + std::uint64_t{header} + masks + 4 * palette;
  if (pixel_offset >= file_size)
    return fail("截图过大或数据不完整");
  std::string out;
  out.reserve(file_size);
  out += "BM";
  put_u32(out, static_cast<std::uint32_t>(file_size));
  put_u32(out, 0);
  put_u32(out, static_cast<std::uint32_t>(pixel_offset));
  out += dib;
  return out;
}

}  // namespace pellora::clipboard_history::collect
