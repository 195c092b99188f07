/*
 * Checks what the history derives from a copied snapshot before storing it: its kind, its
 * searchable text, its file list and, for pictures, the source size and a PNG thumbnail. Most
 * tests are tables that run prepare on a snapshot and compare fields or the exact refusal. The
 * rest call image, detail, validate_files and file_paths, which answer narrower questions about
 * the same snapshot. Pictures and drop lists are built in memory, while file copies need real
 * files, which a temporary directory holds for the length of one test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/json_record.h"
#include "clipboard_history/derived.h"
#include "clipboard_history/pasteboard_values.h"
#include "image/decode.h"
#include "image/decoder.h"
#include "image/png_encode.h"
#include "image/raster.h"
#include "tiff_fixture.h"

namespace pellora::clipboard_history::derived {
namespace {

namespace fs = std::filesystem;
using formats::Format;
using formats::Snapshot;
using namespace std::string_literals;

Format f(std::string_view name, std::string bytes) {
  return {std::string(name), std::move(bytes)};
}

// A grey PNG of the given size.
std::string png(std::uint32_t width, std::uint32_t height) {
  // A failure here throws from value(), so a broken fixture shows up as such and not as a wrong
  // result of the code under test.
  auto raster = image::allocate(width, height, image::Layout::rgb).value();
  std::fill_n(raster.pixels.get(), raster.stride * height, 0x80);
  return image::encode_png(raster).value();
}

// The checksum PNG chunks use, worked out bit by bit from the low end. Subtracting the low bit
// from zero gives a mask of all ones or all zeros, so the polynomial is applied exactly when that
// bit is set.
std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int k = 0; k < 8; ++k)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// `bytes` of a PNG with the header claiming another size (its checksum made to match).
std::string resized_header(std::string bytes, std::uint32_t width, std::uint32_t height) {
  // PNG numbers are big-endian, so the highest byte goes first.
  auto put = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      bytes[at + i] = static_cast<char>(v >> (24 - 8 * i));
  };
  put(16, width);
  put(20, height);
  // The checksum covers the chunk's type and data, 4 + 13 bytes from offset 12, and is stored
  // right after them at 29. It must be computed after both sizes are written, or the picture would
  // be refused for its checksum before its size is looked at.
  put(29, crc32(std::string_view(bytes).substr(12, 17)));
  return bytes;
}

// A 24-bit DIB of the given size, every pixel blue.
std::string dib(std::int32_t width, std::int32_t height) {
  // Rows are padded to a multiple of four bytes: a width of 2 takes 6 bytes and is stored in 8, a
  // width of 3 takes 9 and is stored in 12.
  std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
  std::string out(40 + stride * static_cast<std::uint32_t>(height), '\0');
  auto put = [&](std::size_t at, std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i)
      out[at + i] = static_cast<char>(v >> (8 * i));
  };
  put(0, 40, 4);
  put(4, static_cast<std::uint32_t>(width), 4);
  put(8, static_cast<std::uint32_t>(height), 4);
  put(12, 1, 2);
  put(14, 24, 2);
  for (std::size_t p = 40; p + 3 <= out.size(); p += 3)
    out[p] = '\xFF';
  return out;
}

struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp replaces the X characters in place, so it needs a writable string and not a literal.
    std::string pattern = (fs::temp_directory_path() / "derived-test-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path); }
  std::string file(const std::string& name) {
    std::ofstream(path / name) << "content";
    return (path / name).string();
  }
};

TEST(Derived, KindAndTextOfACopy) {
  struct Case {
    Snapshot snapshot;
    Kind kind;
    std::string text;
  };
  std::string rtf = "{\\rtf1\\ansi From RTF\\par}";
  // The three header lines take 13 + 26 + 24 = 63 bytes, where the fragment starts; its 16 bytes
  // end at 79. Any edit to this string has to keep the offsets in step.
  std::string windows_html =
      "Version:0.9\r\nStartFragment:0000000063\r\nEndFragment:0000000079\r\n<p>From frag</p>";
  // Plain text is kept as it is, even when blank, and comes before text taken from RTF or HTML.
  // Blank text does not decide the kind, though: with RTF beside it the copy is rich. A picture
  // outranks its caption, which is still kept as the text.
  const Case cases[] = {
      {Snapshot{{f("public.utf8-plain-text", " hi ")}}, Kind::text, " hi "},
      {Snapshot{{f("public.utf8-plain-text", "  "), f("public.rtf", rtf)}}, Kind::rich, "  "},
      {Snapshot{{f("public.rtf", rtf)}}, Kind::rich, "From RTF\n"},
      {Snapshot{{f("public.html", "<p>a</p><p>b</p>")}}, Kind::rich, "a\nb"},
      {Snapshot{{f("HTML Format", windows_html)}}, Kind::rich, "From frag"},
      {Snapshot{{f("public.png", png(3, 2)), f("public.utf8-plain-text", "caption")}}, Kind::image,
       "caption"},
      {Snapshot{{f("public.tiff", tiff(2, 2))}}, Kind::image, ""},
      {Snapshot{{f("CF_DIB", dib(2, 2))}}, Kind::image, ""},
  };
  for (const auto& c : cases) {
    auto got = prepare(c.snapshot);
    ASSERT_TRUE(got) << c.text << ": " << got.error();
    EXPECT_EQ(got->kind, c.kind) << c.text;
    EXPECT_EQ(got->text, c.text);
    EXPECT_TRUE(got->files.empty());
  }
}

TEST(Derived, ThumbnailsFitWithinTheSquareAndTheLastPngWins) {
  struct Case {
    Snapshot snapshot;
    std::uint32_t width, height;     // of the source image
    std::uint32_t thumb_w, thumb_h;  // of the thumbnail
  };
  // The longer side becomes 256 and the other follows in proportion, so 512 by 256 gives 256 by
  // 128 and small pictures are enlarged. A side never drops to zero: 3 by 1000 would come to 0.77
  // and 10,000 by 2 to 0.05, and both give 1.
  const Case cases[] = {
      {Snapshot{{f("public.png", png(512, 256))}}, 512, 256, 256, 128},
      {Snapshot{{f("public.png", png(3, 1000))}}, 3, 1000, 1, 256},
      {Snapshot{{f("public.png", png(2, 1))}}, 2, 1, 256, 128},
      {Snapshot{{f("PNG", png(10, 10)), f("public.png", png(4, 2))}}, 4, 2, 256, 128},
      {Snapshot{{f("public.png", png(4, 2)), f("CF_DIB", dib(3, 3))}}, 4, 2, 256, 128},
      {Snapshot{{f("CF_DIB", dib(6, 3))}}, 6, 3, 256, 128},
      {Snapshot{{f("public.tiff", tiff(40, 20))}}, 40, 20, 256, 128},
      // Wider than an import may be, within the clipboard's 16,384 pixels a side.
      {Snapshot{{f("public.png", png(10'000, 2))}}, 10'000, 2, 256, 1},
  };
  for (const auto& c : cases) {
    auto got = prepare(c.snapshot);
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(got->kind, Kind::image);
    EXPECT_EQ(got->width, c.width);
    EXPECT_EQ(got->height, c.height);
    // The thumbnail is decoded again, so its real size is compared and not a recorded one.
    auto thumb = image::decode(got->thumbnail.value()).value();
    EXPECT_EQ(thumb.info.width, c.thumb_w);
    EXPECT_EQ(thumb.info.height, c.thumb_h);
  }
  // The full-size image: a PNG first, then a TIFF, then the other platforms' names.
  const std::pair<Snapshot, std::uint32_t> full_sizes[] = {
      {Snapshot{{f("CF_DIB", dib(5, 4))}}, 5},
      {Snapshot{{f("public.tiff", tiff(7, 3))}}, 7},
      {Snapshot{{f("PNG", png(9, 3)), f("public.tiff", tiff(7, 3))}}, 7},
      {Snapshot{{f("public.tiff", tiff(7, 3)), f("public.png", png(6, 3))}}, 6},
  };
  for (const auto& [snapshot, width] : full_sizes) {
    auto full = image(snapshot);
    // The outer result tells of failure and the inner optional of a copy without a picture, so
    // both are tested before the bytes are used.
    ASSERT_TRUE(full && *full) << width;
    auto decoded = image::decode(full->value()).value();
    EXPECT_EQ(decoded.info.width, width);
    // The DIB, the one source 5 pixels wide, is 4 high; the others are 3 high.
    EXPECT_EQ(decoded.info.height, width == 5 ? 4u : 3u);
  }
  EXPECT_FALSE(image(Snapshot{{f("public.utf8-plain-text", "x")}}).value());
}

TEST(Derived, ImagesThatDoNotDecode) {
  std::string good = png(1, 1);
  // This removes the 12-byte closing chunk and the eight bytes before it, so the picture data is
  // damaged too.
  std::string truncated = good.substr(0, good.size() - 20);
  // A side of 16,385 is one over the limit. 8000 * 8000 is exactly 64,000,000 pixels, so it passes
  // the pixel limit and fails later for want of data, while 8001 * 8000 is refused by its header
  // alone. PNG bytes under the TIFF name are refused, and a broken picture in last place is not
  // replaced by the good one before it.
  const std::pair<Snapshot, std::string> cases[] = {
      {Snapshot{{f("public.png", "not a png")}}, "图片格式无效"},
      {Snapshot{{f("public.tiff", "tiff bytes")}}, "TIFF 图片无效或过大"},
      {Snapshot{{f("public.tiff", tiff(16'385, 1))}}, "TIFF 图片无效或过大"},
      {Snapshot{{f("public.tiff", good)}}, "TIFF 图片无效或过大"},
      {Snapshot{{f("public.png", png(16'385, 1))}}, "图片格式无效"},
      {Snapshot{{f("public.png", resized_header(good, 8001, 8000))}}, "图片超过 6400 万像素"},
      {Snapshot{{f("public.png", resized_header(good, 8000, 8000))}}, "图片数据不完整"},
      {Snapshot{{f("public.png", truncated)}}, "图片数据不完整"},
      {Snapshot{{f("public.png", good), f("PNG", "junk")}}, "图片格式无效"},
      {Snapshot{{f("CF_DIB", dib(2, 2).substr(0, 40))}}, "截图过大或数据不完整"},
  };
  for (const auto& [snapshot, message] : cases) {
    auto got = prepare(snapshot);
    ASSERT_FALSE(got) << message;
    EXPECT_EQ(got.error(), message);
  }
  EXPECT_EQ(image(Snapshot{{f("public.png", "junk")}}).error(), "图片格式无效");
}

TEST(Derived, ATiffSideGivenTwiceIsRefusedBeforeTheLoaderSeesIt) {
  // The loader's reader takes the first of two widths, here 60,000 pixels, and would allocate by
  // it; the later 2 is the one a check that kept the last would have passed.
  EXPECT_EQ(image::open_tiff(tiff(2, 2, 60'000)), nullptr);
  // The same fixture without the second width opens, so the refusal above is due to the repeated
  // entry alone.
  ASSERT_NE(image::open_tiff(tiff(2, 2)), nullptr);
  auto got = prepare(Snapshot{{f("public.tiff", tiff(2, 2, 60'000))}});
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error(), "TIFF 图片无效或过大");
}

TEST(Derived, RefusedCopies) {
  // The ideographic space counts as blank like the ASCII ones. Two formats of one name are
  // reported as duplicates although neither holds a picture, so that check comes before decoding.
  const std::pair<Snapshot, std::string> cases[] = {
      {Snapshot{{f("public.utf8-plain-text", " \n\t\u3000"s)}}, "剪贴板中没有可保存的内容"},
      {Snapshot{{f("public.rtf", "{\\rt")}}, "RTF 格式无效"},
      {Snapshot{{f("Rich Text Format", "plain")}}, "RTF 格式无效"},
      {Snapshot{{f("HTML Format", "no offsets")}}, "剪贴板 HTML 无效"},
      {Snapshot{{f("CF_DIB", "\x0c\0\0\0"s)}}, "暂不支持此截图格式"},
      {Snapshot{{f("public.png", "a"), f("public.png", "b")}}, "剪贴板格式重复"},
      {Snapshot{{f("public.utf8-plain-text", std::string(3u << 20, 'a'))}}, "剪贴板文字超过 2 MiB"},
      {Snapshot{{f("public.file-url", R"(["https://example.com/"])")}},
       "仅支持 1–256 个本地文件 URL"},
  };
  for (const auto& [snapshot, message] : cases) {
    auto got = prepare(snapshot);
    ASSERT_FALSE(got) << message;
    EXPECT_EQ(got.error(), message);
  }
}

TEST(Derived, FileCopiesListTheirPathsAndMustStillExist) {
  TempDir dir;
  std::vector<std::string> paths = {dir.file("a.txt"), dir.file("b c.txt")};
  Snapshot copy{{native::files(paths).value()}};
  auto got = prepare(copy);
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(got->kind, Kind::files);
  EXPECT_EQ(got->files, paths);
  EXPECT_EQ(got->text, paths[0] + "\n" + paths[1]);
  EXPECT_FALSE(got->thumbnail);
  EXPECT_TRUE(validate_files(copy));

  // The paths go into the expected JSON unescaped, which holds as long as the temporary
  // directory's name has no quote or backslash.
  EXPECT_EQ(json::to_text(detail(copy).value()), R"({"text":"","files":[")" + paths[0] + R"(",")" +
                                                     paths[1] + R"("],"available":true})");

  // The snapshot keeps the path of the deleted file. detail still succeeds and reports the copy as
  // unavailable, while prepare and validate_files refuse it, with messages that differ in what was
  // not done.
  fs::remove(paths[1]);
  EXPECT_FALSE(detail(copy).value().available);
  EXPECT_EQ(prepare(copy).error(), "文件不可用或不是普通文件；本次历史未保存");
  EXPECT_EQ(validate_files(copy).error(), "文件不可用或不是普通文件；未复制任何文件");
  // A directory exists but is no regular file, so it is refused like a missing one.
  Snapshot folder{{native::files({dir.path.string()}).value()}};
  EXPECT_EQ(validate_files(folder).error(), "文件不可用或不是普通文件；未复制任何文件");
}

// A file-drop list: a 20-byte header (offset of the list, point, flags, wide flag), then
// NUL-terminated paths and an empty one.
std::string drop(bool wide, std::vector<std::string> paths, bool terminated = true) {
  // The fields are 4 + 12 + 4 = 20 bytes, which is the 0x14 stored first. The s suffix keeps the
  // zero bytes that a plain literal would lose.
  std::string out = "\x14\0\0\0"s + std::string(12, '\0') + (wide ? "\x01\0\0\0"s : "\0\0\0\0"s);
  for (auto& p : paths) {
    for (char c : p) {
      out += c;
      // A zero after each byte makes UTF-16 for ASCII alone, so wide paths must be ASCII.
      if (wide)
        out += '\0';
    }
    out += wide ? "\0\0"s : "\0"s;
  }
  if (terminated)
    out += wide ? "\0\0"s : "\0"s;
  return out;
}

TEST(Derived, FileDropLists) {
  EXPECT_EQ(file_paths(Snapshot{{f("CF_HDROP", drop(true, {"/a", "/b"}))}}).value(),
            (std::vector<std::string>{"/a", "/b"}));
  EXPECT_EQ(file_paths(Snapshot{{f("CF_HDROP", drop(false, {"/c"}))}}).value(),
            (std::vector<std::string>{"/c"}));
  EXPECT_TRUE(file_paths(Snapshot{{f("public.utf8-plain-text", "x")}}).value().empty());
  // Cutting at 24 bytes leaves the header and the two characters of "/a" without their terminator.
  // An empty list and a relative path share the message for unsupported files.
  const std::pair<std::string, std::string> refused[] = {
      {"short", "文件路径格式无效"},
      {drop(true, {"/a"}, false).substr(0, 24), "文件路径列表不完整"},
      {drop(false, {"/caf\xE9"}), "文件路径编码无效"},
      {drop(false, {"relative"}), "仅支持普通本地文件，最多 256 个；未保存本次文件列表"},
      {drop(false, {}), "仅支持普通本地文件，最多 256 个；未保存本次文件列表"},
  };
  for (const auto& [bytes, message] : refused) {
    auto got = file_paths(Snapshot{{f("CF_HDROP", bytes)}});
    ASSERT_FALSE(got) << message;
    EXPECT_EQ(got.error(), message);
  }
}

}  // namespace
}  // namespace pellora::clipboard_history::derived
