/*
 * Checks the rules for the named formats a snapshot holds and how a snapshot is made from raw
 * clipboard content. Each format is first reduced to its effective bytes according to its name;
 * the canonical view then sorts these by name and enforces the limits, and text() decodes the text
 * format. The last test covers the step before, where marker and password hint are taken out of
 * the list so that they are not stored as content.
 */
#include <gtest/gtest.h>

#include "clipboard_history/formats.h"
#include "clipboard_history/pasteboard_read.h"

namespace pellora::clipboard_history::formats {
namespace {

using namespace std::string_literals;

Format f(std::string_view name, std::string bytes) {
  return {std::string(name), std::move(bytes)};
}

TEST(Formats, EffectiveBytesFollowTheName) {
  struct Case {
    Format format;
    std::string expected;  // effective bytes, or the message
    bool ok;
  };
  // Text formats end with their first terminator, which is kept, and what follows is dropped:
  // "ab", NUL, "cd" becomes three bytes. The Unicode form works in units of two bytes, so an odd
  // length is refused and the terminator is a zero pair. A locale is its first four bytes, so
  // three are too few. A name outside the known set is refused whatever it holds.
  const Case cases[] = {
      {f("public.html", "<b>x</b>"), "<b>x</b>", true},
      {f("CF_TEXT", std::string("ab\0cd", 5)), std::string("ab\0", 3), true},
      {f("CF_TEXT", "ab"), "剪贴板格式缺少终止符", false},
      {f("CF_UNICODETEXT", std::string("a\0\0\0b\0", 6)), std::string("a\0\0\0", 4), true},
      {f("CF_UNICODETEXT", std::string("a\0b", 3)), "剪贴板文字格式无效", false},
      {f("CF_UNICODETEXT", std::string("a\0b\0", 4)), "剪贴板文字缺少终止符", false},
      {f("CF_LOCALE", "\x04\x08\0\0zz"s), "\x04\x08\0\0"s, true},
      {f("CF_LOCALE", "abc"), "不支持的剪贴板格式", false},
      {f("text/plain", "x"), "不支持的剪贴板格式", false},
      {f("public.png", ""), "剪贴板格式为空或超过 32 MiB", false},
      {f("public.png", std::string(kMaxFormatBytes + 1, 'x')), "剪贴板格式为空或超过 32 MiB",
       false},
  };
  for (const auto& c : cases) {
    auto got = c.format.effective();
    ASSERT_EQ(got.has_value(), c.ok) << c.format.name;
    if (c.ok) {
      EXPECT_EQ(std::string(*got), c.expected);
    } else {
      EXPECT_EQ(got.error(), c.expected) << c.format.name;
    }
  }
}

TEST(Formats, CanonicalViewIsSortedValidatedAndUnique) {
  Snapshot s{{f("public.utf8-plain-text", "t"), f("public.html", "h"), f("CF_TEXT", "x\0y"s)}};
  auto view = s.canonical();
  ASSERT_TRUE(view);
  ASSERT_EQ(view->size(), 3u);
  // Names compare by byte, so capitals sort before small letters. The view holds the effective
  // bytes, hence "x" and its terminator without the "y".
  EXPECT_EQ((*view)[0].name, "CF_TEXT");
  EXPECT_EQ((*view)[0].bytes, std::string_view("x\0", 2));
  EXPECT_EQ((*view)[1].name, "public.html");
  EXPECT_EQ((*view)[2].name, "public.utf8-plain-text");

  Snapshot nine;
  // The nine share one name, yet the message is that of the limits, so the number of formats is
  // checked before duplicates.
  for (int i = 0; i < 9; ++i)
    nine.formats.push_back(f("public.png", "p"));
  // In the last case two formats of exactly 32 MiB are each allowed, and the single byte of the
  // third takes the sum over 64 MiB.
  const std::pair<Snapshot, std::string> refused[] = {
      {Snapshot{}, "剪贴板内容为空或超过 64 MiB"},
      {nine, "剪贴板内容为空或超过 64 MiB"},
      {Snapshot{{f("public.png", "a"), f("public.png", "b")}}, "剪贴板格式重复"},
      {Snapshot{{f("public.png", "a"), f("public.rtf", "")}}, "剪贴板格式为空或超过 32 MiB"},
      {Snapshot{{f("public.png", std::string(kMaxFormatBytes, 'a')),
                 f("public.tiff", std::string(kMaxFormatBytes, 'b')), f("public.rtf", "c")}},
       "剪贴板内容为空或超过 64 MiB"},
  };
  for (const auto& [snapshot, message] : refused) {
    auto got = snapshot.canonical();
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), message);
  }
}

TEST(Formats, TextComesFromTheFirstTextFormat) {
  struct Case {
    Snapshot snapshot;
    std::string expected;
    bool ok;
  };
  // A lone 0xC3 is an unfinished UTF-8 sequence, and the pair 00 D8 is a surrogate without its
  // partner; both are errors and are not replaced. Bytes above ASCII in CF_TEXT depend on a code
  // page, so they are refused too. A snapshot without text gives an empty string and no error.
  const Case cases[] = {
      {Snapshot{{f("public.utf8-plain-text", "héllo"), f("CF_TEXT", "no\0"s)}}, "héllo", true},
      {Snapshot{{f("public.utf8-plain-text", "\xC3")}}, "剪贴板文字编码无效", false},
      {Snapshot{{f("public.utf8-plain-text", std::string(kMaxTextBytes + 1, 'a'))}},
       "剪贴板文字超过 2 MiB", false},
      {Snapshot{{f("CF_UNICODETEXT", std::string("h\0i\0\0\0junk", 10))}}, "hi", true},
      {Snapshot{{f("CF_UNICODETEXT", std::string("\x00\xD8\0\0", 4))}}, "剪贴板文字编码无效",
       false},
      {Snapshot{{f("CF_TEXT", std::string("plain\0", 6))}}, "plain", true},
      {Snapshot{{f("CF_TEXT", std::string("caf\xE9\0", 5))}}, "当前平台无法识别此剪贴板代码页",
       false},
      {Snapshot{{f("public.png", "p")}}, "", true},
  };
  for (const auto& c : cases) {
    auto got = c.snapshot.text();
    ASSERT_EQ(got.has_value(), c.ok) << c.expected;
    EXPECT_EQ(c.ok ? *got : got.error(), c.expected);
  }
}

TEST(PasteboardRead, MarkerTravelsBesideAndSecretsReadAsNothing) {
  // The 128-bit number is stored low byte first, so its lower half, 2, begins at byte 0 and its
  // upper half, 1, at byte 8. The second argument takes the last eight bytes.
  std::string marker = native::make_marker((static_cast<unsigned __int128>(1) << 64) | 2, 3);
  ASSERT_EQ(marker.size(), 24u);
  EXPECT_EQ(marker[0], 2);
  EXPECT_EQ(marker[8], 1);
  EXPECT_EQ(marker[16], 3);

  auto read =
      native::snapshot_from({f("public.utf8-plain-text", "a"), f(native::kMarkerType, marker)});
  ASSERT_TRUE(read && *read);
  EXPECT_EQ((*read)->marker, marker);
  EXPECT_EQ((*read)->snapshot.formats.size(), 1u);

  auto short_marker =
      native::snapshot_from({f("public.utf8-plain-text", "a"), f(native::kMarkerType, "x")});
  // A marker of the wrong length is ignored and the copy itself is still read.
  ASSERT_TRUE(short_marker && *short_marker);
  EXPECT_TRUE((*short_marker)->marker.empty());

  auto only_marker = native::snapshot_from({f(native::kMarkerType, marker)});
  // Nothing to keep is a success with an empty optional, apart from an error such as the duplicate
  // below.
  ASSERT_TRUE(only_marker);
  EXPECT_FALSE(*only_marker);

  auto secret = native::snapshot_from(
      {f("public.utf8-plain-text", "hunter2"), f(native::kPasswordHintType, "secret")});
  ASSERT_TRUE(secret);
  EXPECT_FALSE(*secret);

  auto hinted = native::snapshot_from(
      {f("public.utf8-plain-text", "note"), f(native::kPasswordHintType, "public")});
  ASSERT_TRUE(hinted && *hinted);
  // The hint is taken out even when its value lets the copy through.
  EXPECT_EQ((*hinted)->snapshot.formats.size(), 1u);

  auto duplicate = native::snapshot_from({f("public.png", "a"), f("public.png", "b")});
  ASSERT_FALSE(duplicate);
  EXPECT_EQ(duplicate.error(), "剪贴板格式重复");
}

}  // namespace
}  // namespace pellora::clipboard_history::formats
