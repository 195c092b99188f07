/*
 * Checks two conversions of raw clipboard bytes: cutting the fragment out of HTML that carries
 * byte offsets in a text header, and putting a file header in front of a bare DIB so that it
 * becomes a BMP file. Both tests build their input byte by byte, run a table of cases and compare
 * either the result or the exact message. The small put and get helpers write and read
 * little-endian numbers, the byte order of both DIB and BMP.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "clipboard_history/collect.h"

namespace pellora::clipboard_history::collect {
namespace {

// A payload whose header names the given start and end lines, padded to `size` bytes with
// the fragment "<b>hi</b>" placed at byte 105.
std::string payload(std::string start_line, std::string end_line) {
  // The header must stay under 105 bytes, since the resize would cut a longer one. The fragment is
  // nine bytes long and so covers 105 up to, not including, 114.
  std::string out = "Version:0.9\r\n" + start_line + "\r\n" + end_line + "\r\n";
  out.resize(105, ' ');
  out += "<b>hi</b>";
  out.resize(160, ' ');
  return out;
}

TEST(HtmlFragment, OffsetsFromTheHeader) {
  struct Case {
    std::string start, end;
    std::string expected;
    bool ok;
  };
  // Spaces and a plus sign around a number are accepted, and a line with a negative number is
  // passed over for the next one with the same key. Equal offsets give an empty fragment and count
  // as success. The payload is 160 bytes, so an end of 161 lies one past it.
  const Case cases[] = {
      {"StartFragment:0000000105", "EndFragment:0000000114", "<b>hi</b>", true},
      {"StartFragment: +105 ", "EndFragment:114", "<b>hi</b>", true},
      {"StartFragment:-5\r\nStartFragment:105", "EndFragment:114", "<b>hi</b>", true},
      {"StartFragment:110", "EndFragment:110", "", true},
      {"StartFragment:105", "EndFragment:161", "剪贴板 HTML 无效", false},
      {"StartFragment:115", "EndFragment:114", "剪贴板 HTML 无效", false},
      {"StartFragment:105", "EndFragments", "剪贴板 HTML 无效", false},
      {"StartFragment:99999999999999999999", "EndFragment:114", "剪贴板 HTML 无效", false},
      // An overlong space is no white space once the header is decoded.
      {"StartFragment:\xC0\xA0"
       "105",
       "EndFragment:114", "剪贴板 HTML 无效", false},
  };
  for (const auto& c : cases) {
    auto got = html_fragment(payload(c.start, c.end));
    ASSERT_EQ(got.has_value(), c.ok) << c.start;
    EXPECT_EQ(c.ok ? *got : got.error(), c.expected) << c.start;
  }
  std::string bad = payload("StartFragment:105", "EndFragment:114");
  // Byte 106 is the "b" of the first tag, so the offsets stay valid and the refusal comes from the
  // encoding alone.
  bad[106] = '\xFF';
  EXPECT_EQ(html_fragment(bad).error(), "剪贴板 HTML 编码无效");
  // Keys beyond the first 4,096 bytes are not looked for.
  std::string late(5000, ' ');
  // The offsets 0 and 1 would be valid in this input, so it is the place of the keys that has it
  // refused.
  late += "StartFragment:0\nEndFragment:1\n";
  EXPECT_EQ(html_fragment(late).error(), "剪贴板 HTML 无效");
}

void put16(std::string& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}
void put32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Width and height stay zero, since the header is judged here by its own size, depth, compression
// and colour count. The total must be at least 36 bytes, or the last write runs past the string.
std::string dib(std::uint32_t header, std::uint16_t bits, std::uint32_t compression,
                std::uint32_t used, std::size_t total) {
  std::string b(total, '\0');
  put32(b, 0, header);
  put16(b, 14, bits);
  put32(b, 16, compression);
  put32(b, 32, used);
  return b;
}

std::uint32_t get32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

TEST(DibBitmap, FileHeaderAndPixelOffset) {
  struct Case {
    std::string dib;
    std::uint32_t offset;  // 0: refused with `message`
    std::string message;
  };
  // The offset is 14 bytes of file header, the DIB header and whatever precedes the pixels: 14 +
  // 40 + 12 for three masks is 66, 14 + 40 + 256 * 4 for a full palette is 1078, and two colours
  // give 62. In the last case 0x40000001 * 4 would wrap to 4 in 32 bits and give 58, which lies
  // inside the 70-byte file and would pass.
  const Case cases[] = {
      {dib(40, 32, 3, 0, 40 + 12 + 16), 66, ""},
      {dib(40, 8, 0, 0, 40 + 1024 + 4), 1078, ""},
      {dib(40, 8, 0, 2, 40 + 8 + 4), 62, ""},
      {dib(124, 24, 0, 0, 124 + 12), 138, ""},
      {dib(40, 24, 0, 0, 40), 0, "截图过大或数据不完整"},
      {dib(12, 24, 0, 0, 40), 0, "暂不支持此截图格式"},
      {dib(40, 24, 1, 0, 48), 0, "暂不支持此截图格式"},
      {dib(40, 2, 0, 0, 48), 0, "暂不支持此截图格式"},
      {dib(108, 24, 0, 0, 60), 0, "暂不支持此截图格式"},
      {"\x28\0\0", 0, "截图数据不完整"},
      // A colours-used count near 2^32 must not wrap into a small offset.
      {dib(40, 8, 0, 0x40000001, 40 + 16), 0, "截图过大或数据不完整"},
  };
  for (const auto& c : cases) {
    auto got = dib_bitmap_limited(c.dib, 1u << 20);
    if (c.offset == 0) {
      ASSERT_FALSE(got) << c.message;
      EXPECT_EQ(got.error(), c.message);
      continue;
    }
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(got->substr(0, 2), "BM");
    EXPECT_EQ(get32(*got, 2), c.dib.size() + 14);
    EXPECT_EQ(get32(*got, 6), 0u);
    EXPECT_EQ(get32(*got, 10), c.offset);
    EXPECT_EQ(got->substr(14), c.dib);
  }
  std::string big = dib(40, 24, 0, 0, 100);
  // The limit counts the finished file: 100 + 14 bytes just fit in 114.
  EXPECT_TRUE(dib_bitmap_limited(big, 114));
  EXPECT_EQ(dib_bitmap_limited(big, 113).error(), "截图过大或数据不完整");
}

}  // namespace
}  // namespace pellora::clipboard_history::collect
